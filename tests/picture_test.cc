// Pictures of the real window for a person to look at: the main dialog fresh, with a red
// Key and its error line, and with a result, a message box and the About box, as PNG files
// in the build tree (tests/pictures/).
#include <filesystem>

#include "dialog_fixture.h"

namespace dialogtest {
namespace {

std::string PicturePath(const char* name) {
  std::filesystem::create_directories(BLOCKWRIGHT_PICTURE_DIR);
  return std::string(BLOCKWRIGHT_PICTURE_DIR) + "/" + name + ".png";
}

class Pictures : public Scenario {};

TEST_P(Pictures, MainDialogInThreeStatesAMessageBoxAndTheAboutBox) {
  Then([](Screen& d) {
    EXPECT_TRUE(d.SavePicture(PicturePath("main-fresh")));
    d.Type(IDC_DATA, kBlock);
    d.Type(IDC_KEY, kK1);  // red under Double
    EXPECT_TRUE(d.SavePicture(PicturePath("main-red-key")));
    d.Click(IDC_TRIPLE);
    d.Type(IDC_KEY, kK2 + kK3);
    d.Click(IDC_CALCULATE);
    EXPECT_FALSE(d.Text(IDC_RESULT).empty());
    EXPECT_TRUE(d.SavePicture(PicturePath("main-result")));
    d.Backspace(IDC_DATA);
    d.Click(IDC_CALCULATE);  // 15 digits: a message box
  });
  Then([](Screen& d) {
    EXPECT_TRUE(d.SavePicture(PicturePath("message-box")));
    d.AnswerBox();
  });
  Then([](Screen& d) { d.ChooseMenu(ID_ABOUT); });
  Then([](Screen& d) {
    EXPECT_TRUE(d.SavePicture(PicturePath("about")));
    d.PressKey(Key::kEnter);
  });
  Run();
  EXPECT_TRUE(std::filesystem::exists(PicturePath("about")));
}

INSTANTIATE_TEST_SUITE_P(Backends, Pictures, testing::Values(kRealBackend), BackendName);

}  // namespace
}  // namespace dialogtest
