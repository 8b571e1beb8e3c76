/*
 * Checks which names count as devices, and that checkNameBytes() refuses such a name with
 * kBadFileName.
 */
#include "base/dos_path.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

// The false cases sit just beside a device name: a digit out of range, a letter too many, or a
// device name that is only a folder, as in "NUL\DECK".
TEST(DosPath, DeviceNamesInAnyCaseWithOrWithoutExtensionOrFolder) {
  struct Case {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},
      {"con", true},
      {"Prn.lrn", true},
      {"AUX.X.Y", true},
      {"nul", true},
      {"C:NUL", true},
      {"a:\\dir\\com1", true},
      {"DIR/LPT9.DCK", true},
      {"NUL  .LRN", true},
      {"CON:", true},
      {"COM0", false},
      {"COM10", false},
      {"LPT", false},
      {"CONX", false},
      {"XCON", false},
      {"NUL\\DECK", false},
      {"CON.D\\DECK", false},
      {"COMA", false},
      {"", false},
      {"C:", false},
  };
  for (const Case& c : cases) EXPECT_EQ(namesDosDevice(c.name), c.device) << c.name;
}

TEST(DosPath, ADeviceNameIsABadFileName) {
  EXPECT_EQ(checkNameBytes("\\DECKS\\AUX.DCK"), kBadFileName);
  // One letter more than AUX: the whole part is compared, not its start.
  EXPECT_EQ(checkNameBytes("\\DECKS\\AUXI.DCK"), kOk);
}

}  // namespace
}  // namespace cardtag
