/*
 * Checks the containers of an SNMP message: varbinds and their list, the PDU, the packet and the
 * generic list with its cursor. Their common theme is ownership: objects passed with release() are
 * adopted by the container, take and pop calls hand them back to the caller, and clones have parts
 * of their own. The tests therefore wrap what they take out in PmsPtr, or give it back to a list.
 * Equality, error marks and refused arguments are checked along the way.
 */
#include <gtest/gtest.h>

#include <thread>

#include "devlink/snmp/base/pms_list.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

PmsPtr<IPmsVarBindList> list_of(std::initializer_list<const char*> names) {
  PmsPtr<IPmsVarBindList> list(create_varbind_list());
  for (const char* name : names) {
    // Both parts are released into the list, which owns them from here on.
    EXPECT_EQ(list->add(oid_of(name).release(), value_of(kPmsInteger, "1").release()), 0);
  }
  return list;
}

std::vector<std::string> names_of(const IPmsVarBindList* list) {
  std::vector<std::string> names;
  // Copies the names out as text, so the result stays valid after the list changes.
  for (size_t i = 0; i < list->count(); ++i) names.push_back(oid_string(list->at(i)->get_name()));
  return names;
}

TEST(PmsVarBind, SetMakesANullValueWhereNoneIsGiven) {
  PmsPtr<IPmsVarBindList> list(create_varbind_list());
  EXPECT_EQ(list->add(oid_of("1.3.6").release(), nullptr), 0);
  EXPECT_EQ(list->at(0)->get_value()->get_type(), kPmsNull);
  auto value = value_of(kPmsInteger, "5");
  // A missing name is refused, while a missing value above is filled in with a null one. The value
  // is passed with get() because the refused call does not adopt it; it is still owned here and
  // goes into the varbind below.
  EXPECT_EQ(list->add(nullptr, value.get()), kErrInvalidArg);
  EXPECT_EQ(list->count(), 1u);

  PmsPtr<IPmsVarBind> varbind(create_varbind());
  varbind->set(oid_of("1.3").release(), value.release());
  IPmsOid* name = nullptr;
  // take() empties both fields of the varbind even though no place is given for the value; the
  // name now belongs to the caller.
  varbind->take(&name, nullptr);
  PmsPtr<IPmsOid> owned_name(name);
  EXPECT_EQ(oid_string(name), "1.3");
  EXPECT_EQ(varbind->get_name(), nullptr);
  EXPECT_EQ(varbind->get_value(), nullptr);
}

// Varbinds, names and values come from per-thread free lists: parts made on
// a thread that has ended, more than a list keeps, are released on another
// and their blocks serve new parts there intact.
TEST(PmsVarBind, PartsOutliveTheThreadThatMadeThem) {
  constexpr int kCount = 600;
  auto make_list = [] {
    PmsPtr<IPmsVarBindList> list(create_varbind_list());
    for (int i = 0; i < kCount; ++i) {
      const std::string name = "1.3.6.1.2.1.43.8.2.1." + std::to_string(i);
      EXPECT_EQ(list->add(oid_of(name.c_str()).release(), value_of(kPmsOctetString, "tray").release()), 0);
    }
    return list;
  };
  for (int round = 0; round < 2; ++round) {
    PmsPtr<IPmsVarBindList> list;
    // join() makes sure the making thread, and with it its thread-local state, has ended before
    // the list is used and released here.
    std::thread([&] { list = make_list(); }).join();
    ASSERT_EQ(list->count(), static_cast<size_t>(kCount));
    list.reset();
    // Built right after the release above, so new parts can land in blocks that came from the
    // ended thread; the first value and the last name are read back to show they are intact.
    PmsPtr<IPmsVarBindList> local = make_list();
    EXPECT_EQ(oid_string(local->at(kCount - 1)->get_name()), "1.3.6.1.2.1.43.8.2.1." + std::to_string(kCount - 1));
    EXPECT_EQ(text_of(local->at(0)->get_value()), "tray");
  }
}

TEST(PmsVarBind, CloneAndEqualsCoverNameValueAndStatus) {
  PmsPtr<IPmsVarBind> varbind(create_varbind());
  varbind->set(oid_of("1.3.6.1").release(), value_of(kPmsOctetString, "abc").release());
  varbind->set_status(2);
  PmsPtr<IPmsVarBind> copy(varbind->clone());
  EXPECT_TRUE(copy->equals(varbind.get()));
  // Different pointers with equal content show that clone() copied the name instead of sharing it.
  EXPECT_NE(copy->get_name(), varbind->get_name());
  copy->set_status(0);
  EXPECT_FALSE(copy->equals(varbind.get()));
  // The status is put back to 2 first, so that only the value, "abd" against "abc", can make the
  // next comparison fail.
  copy->set_status(2);
  copy->set_value(value_of(kPmsOctetString, "abd").release());
  EXPECT_FALSE(copy->equals(varbind.get()));
  PmsPtr<IPmsVarBind> empty(create_varbind());
  PmsPtr<IPmsVarBind> empty_copy(empty->clone());
  EXPECT_TRUE(empty_copy->equals(empty.get()));
}

TEST(PmsVarBindList, PositionsRangesAndMarks) {
  auto list = list_of({"1.1", "1.2", "1.3"});
  EXPECT_EQ(list->remove_at(3), kErrInvalidArg);
  int status = -1;
  // A count beyond the end is cut: from position 1, ten are wanted and two are copied. Starting at
  // 3, the size of the list, is an error and gives null.
  PmsPtr<IPmsVarBindList> range(list->copy_range(1, 10, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(names_of(range.get()), (std::vector<std::string>{"1.2", "1.3"}));
  EXPECT_EQ(list->copy_range(3, 1, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);

  auto four = list_of({"1.1", "1.2", "1.3", "1.4"});
  // The error index counts from 1, so index 3 puts status 2 on at(2), and the other varbinds are
  // marked 100.
  four->mark_error(2, 3);
  std::vector<int> marks;
  for (size_t i = 0; i < four->count(); ++i) marks.push_back(four->at(i)->get_status());
  EXPECT_EQ(marks, (std::vector<int>{100, 100, 2, 100}));
  four->mark_all(0);
  EXPECT_EQ(four->at(2)->get_status(), 0);

  // Unlike copy_range(), this moves the varbinds: three go to the new list and only "1.4" stays
  // behind.
  PmsPtr<IPmsVarBindList> front(four->take_front(3, &status));
  EXPECT_EQ(names_of(front.get()), (std::vector<std::string>{"1.1", "1.2", "1.3"}));
  EXPECT_EQ(names_of(four.get()), (std::vector<std::string>{"1.4"}));
  EXPECT_EQ(four->add_front(oid_of("1.0").release(), nullptr), 0);
  EXPECT_EQ(names_of(four.get()), (std::vector<std::string>{"1.0", "1.4"}));
  IPmsVarBind* removed = nullptr;
  // With an out pointer the removed varbind passes to the caller, who must dispose of it; here
  // push_front() gives it back to the list.
  EXPECT_EQ(four->remove_at(1, &removed), 0);
  EXPECT_EQ(oid_string(removed->get_name()), "1.4");
  EXPECT_EQ(four->push_front(removed), 0);
  EXPECT_EQ(four->push_back(nullptr), kErrInvalidArg);
  PmsPtr<IPmsVarBindList> clone(four->clone());
  EXPECT_TRUE(clone->equals(four.get()));
  EXPECT_FALSE(clone->equals(front.get()));
}

TEST(PmsPdu, TimeStampAndTrapOidMustBeOfTheirKind) {
  auto pdu = make_pdu(kPduTrap);
  auto ticks = value_of(kPmsTimeTicks, "10");
  // Kept to prove two things later: the PDU stores the very object it was given, and a refused
  // set_time_stamp() leaves it in place.
  IPmsValue* ticks_raw = ticks.get();
  EXPECT_EQ(pdu->set_time_stamp(ticks.release()), 0);
  auto gauge = value_of(kPmsGauge32, "10");
  // A gauge is refused although its text is the same "10". It is passed with get(), since
  // ownership stays here when the call fails.
  EXPECT_EQ(pdu->set_time_stamp(gauge.get()), kErrInvalidArg);
  EXPECT_EQ(pdu->get_time_stamp(), ticks_raw);
  EXPECT_EQ(pdu->set_trap_oid(gauge.get()), kErrInvalidArg);
  EXPECT_EQ(pdu->set_trap_oid(value_of(kPmsObjectId, "1.3.6.1.4.1.99.0.7").release()), 0);
  EXPECT_EQ(oid_string(pdu->get_trap_oid()), "1.3.6.1.4.1.99.0.7");
  PmsPtr<IPmsOid> taken(pdu->take_trap_oid());
  EXPECT_EQ(pdu->get_trap_oid(), nullptr);
}

TEST(PmsPdu, EqualityByType) {
  auto a = make_pdu(kPduResponse, 7);
  auto b = make_pdu(kPduResponse, 7);
  add_varbind(a.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, "name");
  add_varbind(b.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, "name");
  a->set_time_stamp(value_of(kPmsTimeTicks, "1").release());
  b->set_time_stamp(value_of(kPmsTimeTicks, "2").release());
  // The time-stamps 1 and 2 differ, but they play no part in comparing responses; the error index
  // does.
  EXPECT_TRUE(a->equals(b.get()));
  b->set_error_index(1);
  EXPECT_FALSE(a->equals(b.get()));
  auto none1 = make_pdu(kPduNone);
  auto none2 = make_pdu(kPduNone);
  // Two PDUs of type kPduNone are unequal even when nothing sets them apart.
  EXPECT_FALSE(none1->equals(none2.get()));

  // Traps compare time-stamps and trap OIDs, not request ids.
  auto t1 = make_pdu(kPduTrap, 1);
  auto t2 = make_pdu(kPduTrap, 2);
  for (IPmsPdu* trap : {t1.get(), t2.get()}) {
    trap->set_time_stamp(value_of(kPmsTimeTicks, "5").release());
    trap->set_trap_oid(value_of(kPmsObjectId, "1.3.6.1.6.3.1.1.5.0.1").release());
  }
  EXPECT_TRUE(t1->equals(t2.get()));
  // release() is the value's own method here, not the one of PmsPtr: the time-stamp taken out of
  // the PDU has to be disposed of by the caller.
  t2->take_time_stamp()->release();
  EXPECT_FALSE(t1->equals(t2.get()));
}

TEST(PmsPdu, CopiesAndClear) {
  auto pdu = make_pdu(kPduGetRequest, 99);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.2.0", kPmsNull, nullptr);
  pdu->set_trap_oid(value_of(kPmsObjectId, "1.3.6").release());
  int status = -1;
  PmsPtr<IPmsPdu> copy(pdu->clone(&status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(copy->equals(pdu.get()));
  EXPECT_NE(copy->get_varbinds(), pdu->get_varbinds());

  // A header copy keeps the own time-stamp where the other has none.
  auto other = make_pdu(kPduResponse, 5);
  other->set_time_stamp(value_of(kPmsTimeTicks, "3").release());
  // Type, request id and trap OID come from the other PDU, but its varbinds are not copied, so
  // get_varbinds() stays null.
  EXPECT_EQ(other->copy_header(pdu.get()), 0);
  EXPECT_EQ(other->get_type(), kPduGetRequest);
  EXPECT_EQ(other->get_request_id(), 99);
  EXPECT_EQ(text_of(other->get_time_stamp()), "3");
  EXPECT_EQ(oid_string(other->get_trap_oid()), "1.3.6");
  EXPECT_EQ(other->get_varbinds(), nullptr);
  EXPECT_EQ(other->copy_from(nullptr), kErrInvalidArg);

  // clear() keeps the request id of 99 while the type, error status and varbinds go back to their
  // unset state.
  pdu->clear();
  EXPECT_EQ(pdu->get_type(), kPduNone);
  EXPECT_EQ(pdu->get_error_status(), -1);
  EXPECT_EQ(pdu->get_request_id(), 99);
  EXPECT_EQ(pdu->get_varbinds(), nullptr);
  EXPECT_FALSE(pdu->pop_varbind_parts(nullptr, nullptr));
  EXPECT_EQ(pdu->pop_varbind(), nullptr);
}

TEST(PmsPdu, PopVarbindParts) {
  auto pdu = make_pdu(kPduResponse);
  pdu->set_varbinds(create_varbind_list());
  // An empty list answers false, just as a PDU without a list does in the test above.
  EXPECT_FALSE(pdu->pop_varbind_parts(nullptr, nullptr));
  add_varbind(pdu.get(), "1.1", kPmsInteger, "1");
  add_varbind(pdu.get(), "1.2", kPmsInteger, "2");
  IPmsOid* name = nullptr;
  IPmsValue* value = nullptr;
  EXPECT_TRUE(pdu->pop_varbind_parts(&name, &value));
  PmsPtr<IPmsOid> owned_name(name);
  PmsPtr<IPmsValue> owned_value(value);
  EXPECT_EQ(oid_string(name), "1.1");
  EXPECT_EQ(value->get_int32(), 1);
  EXPECT_EQ(pdu->get_varbinds()->count(), 1u);
  // Null out pointers discard the parts, yet the varbind is still removed and the count drops to
  // 0.
  EXPECT_TRUE(pdu->pop_varbind_parts(nullptr, nullptr));
  EXPECT_EQ(pdu->get_varbinds()->count(), 0u);
}

TEST(PmsSnmpPacket, OwnsAndClonesItsParts) {
  PmsPtr<IPmsSnmpPacket> packet(create_packet());
  packet->set_pdu(make_pdu(kPduGetRequest, 3).release());
  packet->set_target(community_target(kSnmpVersion1, "public").release());
  PmsPtr<IPmsSnmpPacket> copy(packet->clone());
  EXPECT_TRUE(copy->equals(packet.get()));
  EXPECT_NE(copy->get_pdu(), packet->get_pdu());
  // Without its target the copy no longer equals the packet it came from.
  PmsPtr<IPmsSnmpTarget> target(copy->take_target());
  EXPECT_FALSE(copy->equals(packet.get()));
  EXPECT_FALSE(copy->equals(nullptr));
}

TEST(PmsList, IteratorsWalkAndEraseWithoutReleasing) {
  PmsPtr<IPmsPduList> list(create_pdu_list());
  for (int id : {1, 2, 3}) EXPECT_EQ(list->push_back(make_pdu(kPduResponse, id).release()), 0);
  EXPECT_EQ(list->push_front(nullptr), kErrInvalidArg);
  {
    PmsListCursor<IPmsPdu> cursor(list.get());
    std::vector<int> ids;
    for (; IPmsPdu* pdu = cursor.current(); cursor.advance()) ids.push_back(pdu->get_request_id());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    cursor.advance();  // at the end: stays there
    // At the end there is no current element, so erase() must leave all three in the list.
    cursor.erase();
    EXPECT_EQ(list->count(), 3u);
    cursor.rewind();
    // erase() only unlinks the element, so it is given an owner first. The cursor then stands on
    // the next one, id 2, and the erased PDU is still readable.
    PmsPtr<IPmsPdu> first(cursor.current());
    cursor.erase();
    EXPECT_EQ(cursor.current()->get_request_id(), 2);
    EXPECT_EQ(first->get_request_id(), 1);
  }
  list->pop_back();
  EXPECT_EQ(list->count(), 1u);
  list->pop_front();
  // The list is already empty at this second call, which must be harmless.
  list->pop_front();
  EXPECT_EQ(list->count(), 0u);
  // Leaves one element behind for the list to deal with when it is destroyed.
  list->push_back(make_pdu(kPduResponse, 4).release());
}

}  // namespace
}  // namespace devlink_test
