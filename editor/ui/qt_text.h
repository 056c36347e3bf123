#pragma once
// The editor's text is UTF-8 in std::string; Qt's is QString.

#include <string>

#include <QString>

namespace dad {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace dad
