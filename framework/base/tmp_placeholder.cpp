namespace Qvpf {}
