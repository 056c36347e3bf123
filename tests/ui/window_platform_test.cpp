/*
 * Runs the Qt platform hooks against the real clipboard and real child processes, then checks how
 * they are attached to a host link. The handler tests pass the opener's path in, so no desktop
 * application is launched. The attachment test puts its own function in the link and records
 * whether each call brings filled or empty hooks.
 */
#include "src/app/window_platform.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace dad::app {
namespace {

TEST(WindowPlatform, ClipboardHasImageOnlyForAnImage) {
  auto hooks = qtPlatformHooks();
  QImage image(2, 2, QImage::Format_RGBA8888);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_TRUE(hooks.clipboardHasImage());
  // Setting text replaces the clipboard's whole content, so the earlier image must no longer
  // count.
  QGuiApplication::clipboard()->setText("not an image");
  EXPECT_FALSE(hooks.clipboardHasImage());
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(hooks.clipboardHasImage());
}

// A stand-in opener that writes down how many arguments it got and the first one.
TEST(WindowPlatform, HandsTheTargetOverAsOneUntouchedArgument) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("args");
  const QString opener = dir.filePath("opener");
  QFile script(opener);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The output is written under another name and then renamed, so once the file exists it is
  // complete.
  script.write(QString("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
  // Closed before it is run: the text must be flushed, and Linux refuses to execute a file still
  // open for writing.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // Spaces, quotes, an ampersand and a semicolon would split or run if a shell saw them; passed
  // whole, the count stays 1.
  const std::string url = "cursor://x/mcp/install?name=a&config={\"b\": \"c d\"};touch /tmp/x";
  auto opened = qtPlatformHooks(opener).openWithHandler(url);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  // The call can return before the opener has finished, so the test polls for its result.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
  QFile args(out);
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(args.readAll().toStdString(), "1\n" + url);
}

TEST(WindowPlatform, AHandlerThatCannotStartFailsWithAMessage) {
  auto opened = qtPlatformHooks("/nonexistent/opener").openWithHandler("vscode:x");
  ASSERT_FALSE(opened.has_value());
  EXPECT_FALSE(opened.error().empty());
}

TEST(WindowPlatform, AttachesWhileItLivesAndDetachesAfter) {
  std::vector<bool> attached;
  HostLink link;
  link.attachPlatform = [&](host::PlatformHooks hooks) {
    attached.push_back(hooks.clipboardHasImage && hooks.openWithHandler);
  };
  { const PlatformAttachment platform(link); }
  // The first call comes from the constructor with both hooks set, the second from the destructor
  // at the end of the inner block, with hooks missing.
  EXPECT_EQ(attached, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace dad::app
