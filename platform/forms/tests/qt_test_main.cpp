// main of the widget tests: one QApplication that lives exactly as long as the tests run, so
// that Qt's own objects are gone before the program's static data is torn down.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
