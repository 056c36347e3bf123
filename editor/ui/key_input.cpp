/*
 * Turns one Qt key event into the two names the keymap works with, what the key means and where it
 * sits on the keyboard, plus modifier flags. The meaning comes from a name table first and the
 * typed text after it. The position comes from the native scan code through two tables, and only
 * when that yields nothing is it guessed from the Qt key on a US layout. The tables are constant
 * and no state is kept between events, so the functions can be called in any order.
 */
#include "editor/ui/key_input.h"

#include <array>
#include <string_view>

#include <QKeyEvent>
#include <QSysInfo>

namespace dad {
namespace {

// Several Qt keys may share one name: Return and the keypad's Enter both read "Enter", and
// Backtab, which Qt sends for Shift+Tab, reads "Tab" with Shift left to its own flag.
struct NamedKey {
  int qtKey;
  std::string_view name;
};

// Keys that have a name rather than a character.
constexpr std::array<NamedKey, 32> kNamedKeys{{
    {Qt::Key_Return, "Enter"},      {Qt::Key_Enter, "Enter"},       {Qt::Key_Escape, "Escape"},
    {Qt::Key_Tab, "Tab"},           {Qt::Key_Backtab, "Tab"},       {Qt::Key_Backspace, "Backspace"},
    {Qt::Key_Delete, "Delete"},     {Qt::Key_Insert, "Insert"},     {Qt::Key_Home, "Home"},
    {Qt::Key_End, "End"},           {Qt::Key_PageUp, "PageUp"},     {Qt::Key_PageDown, "PageDown"},
    {Qt::Key_Left, "ArrowLeft"},    {Qt::Key_Right, "ArrowRight"},  {Qt::Key_Up, "ArrowUp"},
    {Qt::Key_Down, "ArrowDown"},    {Qt::Key_Shift, "Shift"},       {Qt::Key_Control, "Control"},
    {Qt::Key_Meta, "Meta"},         {Qt::Key_Alt, "Alt"},           {Qt::Key_AltGr, "AltGraph"},
    {Qt::Key_CapsLock, "CapsLock"}, {Qt::Key_NumLock, "NumLock"},   {Qt::Key_ScrollLock, "ScrollLock"},
    {Qt::Key_Pause, "Pause"},       {Qt::Key_Print, "PrintScreen"}, {Qt::Key_Menu, "ContextMenu"},
    {Qt::Key_Space, " "},           {Qt::Key_Clear, "Clear"},       {Qt::Key_Help, "Help"},
    {Qt::Key_Super_L, "Meta"},      {Qt::Key_Super_R, "Meta"},
}};

// Tries the sources from most to least specific, and the order matters: the table goes before the
// typed text because Return, Tab and Escape carry control characters as text. The result is never
// empty.
std::string keyName(const QKeyEvent& e) {
  const int k = e.key();
  for (const auto& named : kNamedKeys)
    if (named.qtKey == k) return std::string(named.name);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F35) return "F" + std::to_string(k - Qt::Key_F1 + 1);
  if (k >= Qt::Key_Dead_Grave && k <= Qt::Key_Dead_Longsolidusoverlay) return "Dead";
  // The typed character, unless a modifier made it a control character.
  const QString text = e.text();
  // Ctrl+A arrives with the text U+0001, which fails this test and falls through to the key-based
  // branches below. Only the first UTF-16 unit is tested, but the whole text is returned, so a
  // character made of a surrogate pair stays in one piece.
  if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7f)
    return text.toStdString();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    // Qt gives one code for both cases of a letter, so Shift picks the case: Ctrl+S is 'a' + 18,
    // "s", and Ctrl+Shift+S is 'A' + 18, "S". Caps Lock plays no part here.
    const char letter = static_cast<char>((e.modifiers().testFlag(Qt::ShiftModifier) ? 'A' : 'a') + (k - Qt::Key_A));
    return std::string(1, letter);
  }
  // Qt's codes in this range equal ASCII, so Ctrl+1 without usable text still reads "1".
  if (k >= Qt::Key_Space && k <= Qt::Key_AsciiTilde) return std::string(1, static_cast<char>(k));
  // Other Qt character keys are Unicode code points, so 0xC9 gives "É". Qt's special keys start at
  // 0x01000000, above this limit, and must not be taken for characters; those missing from the
  // table end as "Unidentified".
  if (k > 0 && k < 0x110000) {
    const char32_t c = static_cast<char32_t>(k);
    return QString::fromUcs4(&c, 1).toStdString();
  }
  return "Unidentified";
}

// Serves Linux and Windows alike, since the numbers agree in this range. Codes 84 and 85 have no
// entry.
struct ScanCode {
  std::uint16_t code;  // evdev code, which the set-1 scan code equals for these keys
  std::string_view name;
};

// The main block, the function keys and the keypad: evdev codes 1 to 88 are the set-1
// scan codes as well.
constexpr std::array<ScanCode, 86> kBaseCodes{{
    {1, "Escape"},        {2, "Digit1"},        {3, "Digit2"},       {4, "Digit3"},        {5, "Digit4"},
    {6, "Digit5"},        {7, "Digit6"},        {8, "Digit7"},       {9, "Digit8"},        {10, "Digit9"},
    {11, "Digit0"},       {12, "Minus"},        {13, "Equal"},       {14, "Backspace"},    {15, "Tab"},
    {16, "KeyQ"},         {17, "KeyW"},         {18, "KeyE"},        {19, "KeyR"},         {20, "KeyT"},
    {21, "KeyY"},         {22, "KeyU"},         {23, "KeyI"},        {24, "KeyO"},         {25, "KeyP"},
    {26, "BracketLeft"},  {27, "BracketRight"}, {28, "Enter"},       {29, "ControlLeft"},  {30, "KeyA"},
    {31, "KeyS"},         {32, "KeyD"},         {33, "KeyF"},        {34, "KeyG"},         {35, "KeyH"},
    {36, "KeyJ"},         {37, "KeyK"},         {38, "KeyL"},        {39, "Semicolon"},    {40, "Quote"},
    {41, "Backquote"},    {42, "ShiftLeft"},    {43, "Backslash"},   {44, "KeyZ"},         {45, "KeyX"},
    {46, "KeyC"},         {47, "KeyV"},         {48, "KeyB"},        {49, "KeyN"},         {50, "KeyM"},
    {51, "Comma"},        {52, "Period"},       {53, "Slash"},       {54, "ShiftRight"},   {55, "NumpadMultiply"},
    {56, "AltLeft"},      {57, "Space"},        {58, "CapsLock"},    {59, "F1"},           {60, "F2"},
    {61, "F3"},           {62, "F4"},           {63, "F5"},          {64, "F6"},           {65, "F7"},
    {66, "F8"},           {67, "F9"},           {68, "F10"},         {69, "NumLock"},      {70, "ScrollLock"},
    {71, "Numpad7"},      {72, "Numpad8"},      {73, "Numpad9"},     {74, "NumpadSubtract"}, {75, "Numpad4"},
    {76, "Numpad5"},      {77, "Numpad6"},      {78, "NumpadAdd"},   {79, "Numpad1"},      {80, "Numpad2"},
    {81, "Numpad3"},      {82, "Numpad0"},      {83, "NumpadDecimal"}, {86, "IntlBackslash"}, {87, "F11"},
    {88, "F12"},
}};

// Above the main block the two numberings part, so each row holds both: the left arrow is 105 as
// an evdev code and 0x14B on Windows.
struct ExtendedCode {
  std::uint16_t evdev;
  std::uint16_t windows;  // set-1 scan code with 0x100 for the extended prefix
  std::string_view name;
};

constexpr std::array<ExtendedCode, 19> kExtendedCodes{{
    {96, 0x11C, "NumpadEnter"}, {97, 0x11D, "ControlRight"}, {98, 0x135, "NumpadDivide"},
    {99, 0x137, "PrintScreen"}, {100, 0x138, "AltRight"},    {102, 0x147, "Home"},
    {103, 0x148, "ArrowUp"},    {104, 0x149, "PageUp"},      {105, 0x14B, "ArrowLeft"},
    {106, 0x14D, "ArrowRight"}, {107, 0x14F, "End"},         {108, 0x150, "ArrowDown"},
    {109, 0x151, "PageDown"},   {110, 0x152, "Insert"},      {111, 0x153, "Delete"},
    {119, 0x145, "Pause"},      {125, 0x15B, "MetaLeft"},    {126, 0x15C, "MetaRight"},
    {127, 0x15D, "ContextMenu"},
}};

#ifdef Q_OS_WIN
constexpr bool kWindowsScanCodes = true;
#else
constexpr bool kWindowsScanCodes = false;
#endif

// `windows` matters only for the extended table. A code in 1 to 88 without an entry, such as 84,
// drops through to that table, matches nothing there and gives an empty view. The views point at
// string literals, so they stay valid.
std::string_view codeOfEvdevOrSet1(std::uint32_t code, bool windows) {
  if (code >= 1 && code <= 88)
    for (const auto& c : kBaseCodes)
      if (c.code == code) return c.name;
  for (const auto& c : kExtendedCodes)
    if ((windows ? c.windows : c.evdev) == code) return c.name;
  return {};
}

// Key_Plus maps to "Equal" because plus is the shifted character of that key on a US keyboard;
// Key_QuoteDbl maps to "Quote" for the same reason.
struct KeyCode {
  int qtKey;
  std::string_view code;
};

// Where no scan code is reported (synthetic events), the US layout's key for the Qt key.
constexpr std::array<KeyCode, 22> kKeyCodes{{
    {Qt::Key_Return, "Enter"},      {Qt::Key_Escape, "Escape"},    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backtab, "Tab"},       {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Delete, "Delete"},
    {Qt::Key_Space, "Space"},       {Qt::Key_Minus, "Minus"},      {Qt::Key_Equal, "Equal"},
    {Qt::Key_Plus, "Equal"},        {Qt::Key_Comma, "Comma"},      {Qt::Key_Period, "Period"},
    {Qt::Key_Slash, "Slash"},       {Qt::Key_Apostrophe, "Quote"}, {Qt::Key_QuoteDbl, "Quote"},
    {Qt::Key_Home, "Home"},         {Qt::Key_End, "End"},          {Qt::Key_Left, "ArrowLeft"},
    {Qt::Key_Right, "ArrowRight"},  {Qt::Key_Up, "ArrowUp"},       {Qt::Key_Down, "ArrowDown"},
    {Qt::Key_Insert, "Insert"},
}};

// The event has only a Qt key to go by here, so the physical place is an assumption. Keys outside
// the ranges and the table give "".
std::string codeOfKey(const QKeyEvent& e) {
  const int k = e.key();
  const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return "Key" + std::string(1, static_cast<char>('A' + (k - Qt::Key_A)));
  // The keypad flag is all that tells the two rows of digits apart: Key_5 is "Numpad5" with it and
  // "Digit5" without.
  if (k >= Qt::Key_0 && k <= Qt::Key_9)
    return (keypad ? "Numpad" : "Digit") + std::string(1, static_cast<char>('0' + (k - Qt::Key_0)));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return "F" + std::to_string(k - Qt::Key_F1 + 1);
  // The keypad tests have to come before the table, which would answer "Equal" for plus and
  // "Minus" for minus whatever the flag says.
  if (keypad && k == Qt::Key_Enter) return "NumpadEnter";
  if (keypad && k == Qt::Key_Plus) return "NumpadAdd";
  if (keypad && k == Qt::Key_Minus) return "NumpadSubtract";
  for (const auto& c : kKeyCodes)
    if (c.qtKey == k) return std::string(c.code);
  return {};
}

}  // namespace

std::string domCodeOfScanCode(std::uint32_t scanCode) {
  // Zero means that the event carries no native scan code; the empty result sends keyInputOf to
  // its fallback.
  if (scanCode == 0) return {};
  if (kWindowsScanCodes) return std::string(codeOfEvdevOrSet1(scanCode, true));
  // XKB key codes are evdev codes plus 8.
  return scanCode > 8 ? std::string(codeOfEvdevOrSet1(scanCode - 8, false)) : std::string();
}

// Asked at run time, whereas keyInputOf has its modifier mapping fixed by the build.
KeyPlatform currentKeyPlatform() {
  return QSysInfo::productType() == QLatin1String("macos") ? KeyPlatform::Mac : KeyPlatform::Other;
}

KeyInput keyInputOf(const QKeyEvent& e) {
  KeyInput in;
  in.key = keyName(e);
  in.code = domCodeOfScanCode(e.nativeScanCode());
  // Also covers a scan code that is present but not in the tables.
  if (in.code.empty()) in.code = codeOfKey(e);
  const Qt::KeyboardModifiers mods = e.modifiers();
  // On a Mac Qt reports Cmd as Control and Control as Meta.
#ifdef Q_OS_MACOS
  in.ctrl = mods.testFlag(Qt::MetaModifier);
  in.meta = mods.testFlag(Qt::ControlModifier);
#else
  in.ctrl = mods.testFlag(Qt::ControlModifier);
  in.meta = mods.testFlag(Qt::MetaModifier);
#endif
  in.alt = mods.testFlag(Qt::AltModifier);
  in.shift = mods.testFlag(Qt::ShiftModifier);
  in.repeat = e.isAutoRepeat();
  return in;
}

}  // namespace dad
