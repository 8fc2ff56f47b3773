// The getifaddrs and inet_pton oracle of the platform's net tests, built
// into this test program too (in a file of its own, away from the Windows
// socket headers).
#include "platform/net/system_interfaces.cpp"
