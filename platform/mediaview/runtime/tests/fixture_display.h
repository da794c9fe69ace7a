// A test fixture with the fixture title open and one display object in a window of its own.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <string>

#include "fixture_title.h"
#include "mediaview.h"

namespace mvtest {

class FixtureDisplayTest : public ::testing::Test {
 protected:
  // Opens the title and a display object in a window of the given size; check HasFatalFailure().
  void OpenDisplay(int width, int height) {
    EnsureApplication();
    std::string log;
    const std::string path = FixtureTitlePath(&log);
    ASSERT_FALSE(path.empty()) << log;
    title_ = hMVTitleOpenEx(path.c_str(), nullptr);
    ASSERT_TRUE(title_);
    window_ = std::make_unique<QWidget>();
    window_->resize(width, height);
    object_ = lpMVNew(title_);
    ASSERT_TRUE(fMVSetWindow(object_, window_.get()));
  }
  // The object painted into an image of the window's size on grey.
  QImage Paint() {
    QImage image(window_->size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    EXPECT_TRUE(fMVApplyToDC(object_, DC{&painter, &image}, nullptr));
    return image;
  }
  void TearDown() override {
    MVDelete(object_);
    MVTitleClose(title_);
  }

  HTITLE title_ = nullptr;
  LPMV object_ = nullptr;
  std::unique_ptr<QWidget> window_;
};

}  // namespace mvtest
