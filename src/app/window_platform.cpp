/*
 * Answers the host's clipboard question from Qt and starts the opener as a separate process.
 */
#include "src/app/window_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

namespace dad::app {

host::PlatformHooks qtPlatformHooks(const QString& opener) {
  host::PlatformHooks hooks;
  // Text alone on the clipboard gives a null image, so the answer is false.
  hooks.clipboardHasImage = [] { return !QGuiApplication::clipboard()->image().isNull(); };
  hooks.openWithHandler = [opener](const std::string& target) -> Result<> {
    QProcess process;
    process.setProgram(opener);
    process.setArguments({QString::fromStdString(target)});
    process.setStandardInputFile(QProcess::nullDevice());
    // Success means only that the opener started; what it does with the target is not awaited.
    if (!process.startDetached()) return fail(process.errorString().toStdString());
    return {};
  };
  return hooks;
}

PlatformAttachment::PlatformAttachment(const HostLink& link) : attach_(link.attachPlatform) {
  if (attach_) attach_(qtPlatformHooks());
}

PlatformAttachment::~PlatformAttachment() {
  if (attach_) attach_({});
}

}  // namespace dad::app
