/*
 * Compiles the fixture projects with MVCC14N.EXE in a scratch copy of their folders and hands out
 * the paths of the resulting titles. Each path function keeps its result in a function-local
 * static, so a project is compiled at most once and later calls repeat the same path and log, even
 * after a failure. The font configuration is set during static initialisation, and
 * EnsureApplication checks that before it sets the font.
 */
#include "fixture_title.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QProcess>

#include "tests/support/scratch_directory.h"

namespace mvtest {

namespace {

// Before main makes the QApplication, which looks up the first font; mvrender, started from
// here, inherits it.
const bool kFontConfigurationSet = qputenv("FONTCONFIG_FILE", RUNTIME_TEST_DATA "/fonts.conf");

}  // namespace

void EnsureApplication() {
  ASSERT_TRUE(kFontConfigurationSet);
  ASSERT_NE(QApplication::instance(), nullptr) << "made by main";
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  QApplication::setFont(font);
}

std::string ScratchDirectory() {
  static const test_support::ScratchDirectory directory("mediaview_test");
  return directory.path().string();
}

namespace {

struct Compiled {
  std::string path;
  std::string log;
};

// Compiles tests/data/<folder>/<project>.MVP in a copy of the folder.
Compiled Compile(const QString& folder, const QString& project) {
  Compiled result;
  const QString work = QString::fromStdString(ScratchDirectory()) + "/" + folder;
  QDir().mkpath(work);
  const QDir source(QString(RUNTIME_TEST_DATA "/") + folder);
  for (const QString& file : source.entryList(QDir::Files)) {
    QFile::copy(source.filePath(file), work + "/" + file);
  }
  QProcess compiler;
  compiler.setWorkingDirectory(work);
  compiler.start(SUITE_PROGRAM_DIR "/MVCC14N.EXE", {work + "/" + project + ".MVP"});
  // waitForFinished also returns false when the program never started, so this covers a missing
  // compiler as well as one that needs more than two minutes.
  if (!compiler.waitForFinished(120000)) {
    result.log = "MVCC14N.EXE did not run: " + compiler.errorString().toStdString();
    return result;
  }
  QFile log(work + "/" + project + ".LOG");
  if (log.open(QIODevice::ReadOnly)) result.log = log.readAll().toStdString();
  result.log += compiler.readAllStandardOutput().toStdString();
  result.log += compiler.readAllStandardError().toStdString();
  const QString title = work + "/" + project + ".M14";
  // An empty path is the failure signal to callers; the log is filled either way and joins the
  // .LOG file with both output streams.
  if (QFile::exists(title)) result.path = title.toStdString();
  return result;
}

}  // namespace

std::string FixtureTitlePath(std::string* log) {
  static const Compiled compiled = Compile("fixture", "Fixture");
  if (log) *log = compiled.log;
  return compiled.path;
}

std::string LayoutTitlePath(std::string* log) {
  static const Compiled compiled = Compile("layout", "Layout");
  if (log) *log = compiled.log;
  return compiled.path;
}

}  // namespace mvtest
