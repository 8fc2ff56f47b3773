// A variable that holds another value for one scope: the guard saves it, sets
// the new value and puts the saved one back when the scope ends, also when an
// exception leaves it, so no borrowed pointer outlives what it points to.
#pragma once

#include <utility>

namespace Qvpf {

template <typename T>
class [[nodiscard]] TemporaryChange {
 public:
  TemporaryChange(T& variable, T value) : m_variable(variable), m_saved(std::exchange(variable, std::move(value))) {}
  ~TemporaryChange() { m_variable = std::move(m_saved); }
  TemporaryChange(const TemporaryChange&) = delete;
  TemporaryChange& operator=(const TemporaryChange&) = delete;

 private:
  T& m_variable;
  T m_saved;
};

}  // namespace Qvpf
