#include "app/device_check.h"

int main(int argc, char** argv) { return talmi::RunDeviceCheck(argc, argv); }
