// A module with nothing in it: a test copies it into the driver folder and
// loads it there, so the render core's own module lies in that folder.
extern "C" int qv_stand_in_module() { return 0; }
