#pragma once
// The source and build trees of the running test program (or benchmark).
// They are read at run time from the file the configure step writes into the
// build tree, found upwards from the program's own folder, rather than
// compiled in: the object files then do not depend on where the clone is,
// and a compiler cache serves them to every clone alike.
// TALMI_TEST_SOURCE_DIR / TALMI_TEST_BINARY_DIR in the environment win (for a
// test program copied out of its build tree).
#include <string>

const std::string& TestSourceDir();
const std::string& TestBinaryDir();
