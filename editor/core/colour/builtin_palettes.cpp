/*
 * Keeps the built-in colour lists as compact text and expands them on first use into catalogue
 * entries that last until the program ends. The catalogue is the default palette followed by the
 * hardware and community tables, and the lookups by id, by group and by colour name all read that
 * one list. Some of them return pointers into it, which stay valid because the list is not changed
 * once built. A new document's palette is filled from the same colour lists by id.
 */
#include "editor/core/colour/builtin_palettes.h"

#include <algorithm>
#include <cctype>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"

namespace dad {

namespace {

// Colours written as space-separated "rrggbb" digits, kept compact for the long lists.
std::vector<std::string> hexList(std::string_view digits) {
  std::vector<std::string> out;
  // Start of the current word. After the last word it is one past the end of the text, which the
  // loop condition accepts as finished.
  std::size_t pos = 0;
  while (pos < digits.size()) {
    // find gives npos when no space is left, and min turns that into the text length, so the last
    // word needs no space after it. For "081820 346856" the words end at 6 and 13.
    const std::size_t end = std::min(digits.find(' ', pos), digits.size());
    // An empty word, as from two spaces in a row, is dropped. The digits are not checked here;
    // they are copied behind the "#" as written.
    if (end > pos) out.push_back("#" + std::string(digits.substr(pos, end - pos)));
    pos = end + 1;
  }
  return out;
}

// entryOf appends the slug directly, so the closing slash must stay.
constexpr std::string_view kLospec = "https://lospec.com/palette-list/";

// Table row made of literals only, so both tables are compile-time constants and cost nothing at
// start-up. entryOf makes the owning copy.
struct EntryText {
  const char* id;
  const char* name;
  const char* author;  // nullptr for hardware
  // Kept apart from the id because the two can differ: oil6 goes with oil-6.
  const char* slug;
  // Neighbouring literals are joined with nothing between them, so each line except an entry's
  // last must end in a space. Without it the last colour of one line and the first of the next
  // would merge into a single twelve-digit word.
  std::string_view colors;
};

// Row order is catalogue order, and these rows come before the community ones. Colour order
// matters too, as it is passed on unchanged to the entry.
constexpr EntryText kHardware[] = {
    {"gameboy", "Game Boy", nullptr, "nintendo-gameboy-bgb", "081820 346856 88c070 e0f8d0"},
    {"grayscale2bit", "2-Bit Grayscale", nullptr, "2-bit-grayscale",
     "000000 676767 b6b6b6 ffffff"},
    {"nes", "NES", nullptr, "nintendo-entertainment-system",
     "000000 fcfcfc f8f8f8 bcbcbc 7c7c7c a4e4fc 3cbcfc 0078f8 0000fc b8b8f8 6888fc 0058f8 "
     "0000bc d8b8f8 9878f8 6844fc 4428bc f8b8f8 f878f8 d800cc 940084 f8a4c0 f85898 e40058 "
     "a80020 f0d0b0 f87858 f83800 a81000 fce0a8 fca044 e45c10 881400 f8d878 f8b800 ac7c00 "
     "503000 d8f878 b8f818 00b800 007800 b8f8b8 58d854 00a800 006800 b8f8d8 58f898 00a844 "
     "005800 00fcfc 00e8d8 008888 004058 f8d8f8 787878"},
    {"pico8", "PICO-8", nullptr, "pico-8",
     "000000 1d2b53 7e2553 008751 ab5236 5f574f c2c3c7 fff1e8 ff004d ffa300 ffec27 00e436 "
     "29adff 83769c ff77a8 ffccaa"},
    {"c64", "Commodore 64", nullptr, "commodore64",
     "000000 626262 898989 adadad ffffff 9f4e44 cb7e75 6d5412 a1683c c9d487 9ae29b 5cab5e "
     "6abfc6 887ecb 50459b a057a3"},
    {"cga", "CGA", nullptr, "color-graphics-adapter",
     "000000 0000aa 00aa00 00aaaa aa0000 aa00aa aa5500 aaaaaa 555555 5555ff 55ff55 55ffff "
     "ff5555 ff55ff ffff55 ffffff"},
    // The EGA's default register set shows the same sixteen colours as CGA.
    {"ega", "EGA", nullptr, "ega-default",
     "000000 0000aa 00aa00 00aaaa aa0000 aa00aa aa5500 aaaaaa 555555 5555ff 55ff55 55ffff "
     "ff5555 ff55ff ffff55 ffffff"},
    // Black is the same at both brightness levels, hence fifteen.
    {"zx", "ZX Spectrum", nullptr, "zx-spectrum",
     "000000 0000d7 d70000 d700d7 00d700 00d7d7 d7d700 d7d7d7 0000ff ff0000 ff00ff 00ff00 "
     "00ffff ffff00 ffffff"},
    // The TMS9918 colours without the transparent one.
    {"msx", "MSX", nullptr, "msx",
     "000000 3eb849 74d07d 5955e0 8076f1 b95e51 65dbef db6559 ff897d ccc35e ded087 3aa241 "
     "b766b5 cccccc ffffff"},
    // The low-resolution colours; the two greys are the same colour.
    {"apple2", "Apple II", nullptr, "apple-ii",
     "000000 6c2940 403578 d93cf0 135740 808080 2697f0 bfb4f8 404b07 d9680f eca8bf 26c30f "
     "bfca87 93d6bf ffffff"},
};

// An id must not repeat one from the table above or "default": paletteColorsById stops at the
// first match, so the later entry could not be reached by id. Each row here names an author, which
// entryOf copies into the entry.
constexpr EntryText kCommunity[] = {
    {"slso8", "SLSO8", "Luis Miguel Maldonado", "slso8",
     "0d2b45 203c56 544e68 8d697a d08159 ffaa5e ffd4a3 ffecd6"},
    {"oil6", "Oil 6", "GrafxKid", "oil-6", "fbf5ef f2d3ab c69fa5 8b6d9c 494d7e 272744"},
    {"nyx8", "Nyx8", "Javier Guerrero", "nyx8",
     "08141e 0f2a3f 20394f f6d6bd c3a38a 997577 816271 4e495f"},
    {"funkyfuture8", "Funky Future 8", "Shamaboy", "funkyfuture-8",
     "2b0f54 ab1f65 ff4f69 fff7f8 ff8142 ffda45 3368dc 49e7ec"},
    {"pollen8", "Pollen8", "Conker", "pollen8",
     "73464c ab5675 ee6a7c ffa7a5 ffe07e ffe7d6 72dcbb 34acba"},
    {"sweetie16", "Sweetie 16", "GrafxKid", "sweetie-16",
     "1a1c2c 5d275d b13e53 ef7d57 ffcd75 a7f070 38b764 257179 29366f 3b5dc9 41a6f6 73eff7 "
     "f4f4f4 94b0c2 566c86 333c57"},
    {"endesga16", "Endesga 16", "ENDESGA", "endesga-16",
     "e4a672 b86f50 743f39 3f2832 9e2835 e53b44 fb922b ffe762 63c64d 327345 193d3f 4f6781 "
     "afbfd2 ffffff 2ce8f4 0484d1"},
    {"db16", "DawnBringer 16", "DawnBringer", "dawnbringer-16",
     "140c1c 442434 30346d 4e4a4e 854c30 346524 d04648 757161 597dce d27d2c 8595a1 6daa2c "
     "d2aa99 6dc2ca dad45e deeed6"},
    {"na16", "Na16", "Nauris", "na16",
     "8c8fae 584563 3e2137 9a6348 d79b7d f5edba c0c741 647d34 e4943a 9d303b d26471 70377f "
     "7ec4c1 34859d 17434b 1f0e1c"},
    {"steamlords", "Steam Lords", "Slynyrd", "steam-lords",
     "213b25 3a604a 4f7754 a19f7c 77744f 775c4f 603b3a 3b2137 170e19 2f213b 433a60 4f5277 "
     "65738c 7c94a1 a0b9ba c0d1cc"},
    {"vinik24", "Vinik 24", "Vinik", "vinik24",
     "000000 6f6776 9a9a97 c5ccb8 8b5580 c38890 a593a5 666092 9a4f50 c28d75 7ca1c0 416aa3 "
     "8d6268 be955c 68aca9 387080 6e6962 93a167 6eaa78 557064 9d9f7f 7e9e99 5d6872 433455"},
    {"cc29", "CC-29", "Alpha6", "cc-29",
     "f2f0e5 b8b5b9 868188 646365 45444f 3a3858 212123 352b42 43436a 4b80ca 68c2d3 a2dcc7 "
     "ede19e d3a068 b45252 6a536e 4b4158 80493a a77b5b e5ceb4 c2d368 8ab060 567b79 4e584a "
     "7b7243 b2b47e edc8c4 cf8acb 5f556a"},
    {"endesga32", "Endesga 32", "ENDESGA", "endesga-32",
     "be4a2f d77643 ead4aa e4a672 b86f50 733e39 3e2731 a22633 e43b44 f77622 feae34 fee761 "
     "63c74d 3e8948 265c42 193c3e 124e89 0099db 2ce8f5 ffffff c0cbdc 8b9bb4 5a6988 3a4466 "
     "262b44 181425 ff0044 68386c b55088 f6757a e8b796 c28569"},
    {"db32", "DawnBringer 32", "DawnBringer", "dawnbringer-32",
     "000000 222034 45283c 663931 8f563b df7126 d9a066 eec39a fbf236 99e550 6abe30 37946e "
     "4b692f 524b24 323c39 3f3f74 306082 5b6ee1 639bff 5fcde4 cbdbfc ffffff 9badb7 847e87 "
     "696a6a 595652 76428a ac3232 d95763 d77bba 8f974a 8a6f30"},
    {"pico8secret", "PICO-8 with Secret Colours", "Lexaloffle", "pico-8-secret-palette",
     "000000 1d2b53 7e2553 008751 ab5236 5f574f c2c3c7 fff1e8 ff004d ffa300 ffec27 00e436 "
     "29adff 83769c ff77a8 ffccaa 291814 111d35 422136 125359 742f29 49333b a28879 f3ef7d "
     "be1250 ff6c24 a8e72e 00b543 065ab5 754665 ff6e59 ff9d81"},
    {"pear36", "Pear36", "PineappleOnPizza", "pear36",
     "5e315b 8c3f5d ba6156 f2a65e ffe478 cfff70 8fde5d 3ca370 3d6e70 323e4f 322947 473b78 "
     "4b5bab 4da6ff 66ffe3 ffffeb c2c2d1 7e7e8f 606070 43434f 272736 3e2347 57294b 964253 "
     "e36956 ffb570 ff9166 eb564b b0305c 73275c 422445 5a265e 80366b bd4882 ff6b97 ffb5b5"},
    {"lostcentury", "Lost Century", "CopheeMoth", "lost-century",
     "d1b187 c77b58 ae5d40 79444a 4b3d44 ba9158 927441 4d4539 77743b b3a555 d2c9a5 8caba1 "
     "4b726e 574852 847875 ab9b8e"},
    {"endesga64", "Endesga 64", "ENDESGA", "endesga-64",
     "ff0040 131313 1b1b1b 272727 3d3d3d 5d5d5d 858585 b4b4b4 ffffff c7cfdd 92a1b9 657392 "
     "424c6e 2a2f4e 1a1932 0e071b 1c121c 391f21 5d2c28 8a4836 bf6f4a e69c69 f6ca9f f9e6cf "
     "edab50 e07438 c64524 8e251d ff5000 ed7614 ffa214 ffc825 ffeb57 d3fc7e 99e65f 5ac54f "
     "33984b 1e6f50 134c4c 0c2e44 00396d 0069aa 0098dc 00cdf9 0cf1ff 94fdff fdd2ed f389f5 "
     "db3ffd 7a09fa 3003d9 0c0293 03193f 3b1443 622461 93388f ca52c9 c85086 f68187 f5555d "
     "ea323c c42430 891e2b 571c27"},
    {"resurrect64", "Resurrect 64", "Kerrie Lake", "resurrect-64",
     "2e222f 3e3546 625565 966c6c ab947a 694f62 7f708a 9babb2 c7dcd0 ffffff 6e2727 b33831 "
     "ea4f36 f57d4a ae2334 e83b3b fb6b1d f79617 f9c22b 7a3045 9e4539 cd683d e6904e fbb954 "
     "4c3e24 676633 a2a947 d5e04b fbff86 165a4c 239063 1ebc73 91db69 cddf6c 313638 374e4a "
     "547e64 92a984 b2ba90 0b5e65 0b8a8f 0eaf9b 30e1b9 8ff8e2 323353 484a77 4d65b4 4d9be6 "
     "8fd3ff 45293f 6b3e75 905ea9 a884f3 eaaded 753c54 a24b6f cf657f ed8099 831c5d c32454 "
     "f04f78 f68181 fca790 fdcbb0"},
    {"apollo", "Apollo", "AdamCYounis", "apollo",
     "172038 253a5e 3c5e8b 4f8fba 73bed3 a4dddb 19332d 25562e 468232 75a743 a8ca58 d0da91 "
     "4d2b32 7a4841 ad7757 c09473 d7b594 e7d5b3 341c27 602c2c 884b2b be772b de9e41 e8c170 "
     "241527 411d31 752438 a53030 cf573c da863e 1e1d39 402751 7a367b a23e8c c65197 df84a5 "
     "090a14 10141f 151d28 202e37 394a50 577277 819796 a8b5b2 c7cfcc ebede9"},
    {"aap64", "AAP-64", "Adigun A. Polack", "aap-64",
     "060608 141013 3b1725 73172d b4202a df3e23 fa6a0a f9a31b ffd541 fffc40 d6f264 9cdb43 "
     "59c135 14a02e 1a7a3e 24523b 122020 143464 285cc4 249fde 20d6c7 a6fcdb ffffff fef3c0 "
     "fad6b8 f5a097 e86a73 bc4a9b 793a80 403353 242234 221c1a 322b28 71413b bb7547 dba463 "
     "f4d29c dae0ea b3b9d1 8b93af 6d758d 4a5462 333941 422433 5b3138 8e5252 ba756a e9b5a3 "
     "e3e6ff b9bffb 849be4 588dbe 477d85 23674e 328464 5daf8d 92dcba cdf7e2 e4d2aa c7b08b "
     "a08662 796755 5a4e44 423934"},
    {"famicube", "Famicube", "Arne", "famicube",
     "000000 e03c28 ffffff d7d7d7 a8a8a8 7b7b7b 343434 151515 0d2030 415d66 71a6a1 bdffca "
     "25e2cd 0a98ac 005280 00604b 20b562 58d332 139d08 004e00 172808 376d03 6ab417 8cd612 "
     "beeb71 eeffa9 b6c121 939717 cc8f15 ffbb31 ffe737 f68f37 ad4e1a 231712 5c3c0d ae6c37 "
     "c59782 e2d7b5 4f1507 823c3d da655e e18289 f5b784 ffe9c5 ff82ce cf3c71 871646 a328b3 "
     "cc69e4 d59cfc fec9ed e2c9ff a675fe 6a31ca 5a1991 211640 3d34a5 6264dc 9ba0ef 98dcff "
     "5ba8ff 0a89ff 024aca 00177d"},
};

// group must be one of the names in paletteGroups, or paletteCatalogByGroup leaves the entry out.
PaletteCatalogEntry entryOf(const EntryText& t, const char* group) {
  // The values are matched to the fields by position, so a change to the order of the struct's
  // fields must be repeated here and in paletteCatalog.
  PaletteCatalogEntry e{t.id, t.name, group, std::nullopt,
                        std::string(kLospec) + t.slug, hexList(t.colors), std::nullopt};
  // Set only when present, because building a std::string from a null pointer is undefined.
  if (t.author) e.author = t.author;
  return e;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and a byte of non-ASCII text can be negative as a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Twenty-four colours: six greys from black to white, then the bright hues, darker and paler ones,
// and a run of browns. They are expanded on the first call and shared by all later ones.
const std::vector<std::string>& defaultPaletteColors() {
  static const std::vector<std::string> colors = hexList(
      "000000 333333 666666 999999 cccccc ffffff ff0000 ff8800 ffff00 00ff00 00ffff 0000ff "
      "ff00ff 880088 008888 888800 ff8888 88ff88 ffccaa dd9966 aa6633 663300 442200 221100");
  return colors;
}

// The list is a local static, so it is built once, on the first call, and does not depend on the
// order in which other files' globals are set up. Hardware entries come first, then community
// ones, each in table order.
const std::vector<PaletteCatalogEntry>& builtInPalettes() {
  static const std::vector<PaletteCatalogEntry> entries = [] {
    std::vector<PaletteCatalogEntry> out;
    for (const EntryText& t : kHardware) out.push_back(entryOf(t, "hardware"));
    for (const EntryText& t : kCommunity) out.push_back(entryOf(t, "community"));
    return out;
  }();
  return entries;
}

// What the lookups below search. The default palette is put in front, so it is the first entry of
// the list.
const std::vector<PaletteCatalogEntry>& paletteCatalog() {
  static const std::vector<PaletteCatalogEntry> entries = [] {
    std::vector<PaletteCatalogEntry> out;
    // The only entry added under "basic". It has no author and no link, and its colours are copied
    // from defaultPaletteColors.
    out.push_back({"default", "Default", "basic", std::nullopt, std::nullopt,
                   defaultPaletteColors(), std::nullopt});
    const auto& rest = builtInPalettes();
    // These are copies, so a pointer to an entry of this list never points into builtInPalettes.
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  }();
  return entries;
}

// A plain search with an exact, case-sensitive match: "db16" is found and "DB16" gives null. The
// pointer refers to the shared catalogue, so the caller must not free it and may keep it.
const std::vector<std::string>* paletteColorsById(std::string_view id) {
  for (const PaletteCatalogEntry& e : paletteCatalog())
    if (e.id == id) return &e.colors;
  return nullptr;
}

// Groups come out in the order of paletteGroups, and entries keep their catalogue order within
// each. The groups hold pointers to the shared entries, so building the result copies no colour
// lists.
std::vector<PaletteGroup> paletteCatalogByGroup() {
  std::vector<PaletteGroup> out;
  for (std::string_view group : paletteGroups) {
    PaletteGroup g{std::string(group), {}};
    // An entry with an empty group is counted as "basic", so it still appears as long as
    // paletteGroups has that name.
    for (const PaletteCatalogEntry& e : paletteCatalog())
      if ((e.group.empty() ? "basic" : e.group) == group) g.entries.push_back(&e);
    // A group with no entries is dropped, so callers do not meet an empty heading.
    if (!g.entries.empty()) out.push_back(std::move(g));
  }
  return out;
}

// Written in upper case while the palette text is lower case, which is why colorDisplayName folds
// both sides before comparing.
const std::vector<NamedColor>& namedColors() {
  static const std::vector<NamedColor> colors = {
      {"#14141A", "墨"},   {"#585C68", "鈍色"}, {"#A6AAB6", "銀鼠"}, {"#CDD0D9", "白鼠"},
      {"#FFFFFF", "白"},   {"#2F4373", "藍"},   {"#3F5896", "縹"},   {"#D6584E", "紅"},
      {"#E08A3C", "朽葉"}, {"#E8C24A", "山吹"}, {"#6FA85C", "若葉"}, {"#4FA6BC", "水"},
      {"#8E79B8", "藤"},   {"#E298AC", "桜"}};
  return colors;
}

// Finds a name by comparing text, not colour values. "#ffffff" and "#FFFFFF" both give "白", but
// "ffffff" or a short "#fff" does not match, since the "#" and all six digits are part of the
// comparison.
std::optional<std::string> colorDisplayName(std::string_view color) {
  const std::string wanted = lowerAscii(color);
  // This list is searched first, so its name wins over one that a palette gives to the same
  // colour.
  for (const NamedColor& n : namedColors())
    if (lowerAscii(n.color) == wanted && !n.name.empty()) return n.name;
  for (const PaletteCatalogEntry& e : paletteCatalog()) {
    if (!e.names) continue;
    // Bounded by both lists, because a palette may name fewer colours than it holds.
    for (std::size_t i = 0; i < e.colors.size() && i < e.names->size(); ++i)
      if (lowerAscii(e.colors[i]) == wanted) {
        // A match without a name ends the search in this palette, even if the colour occurs again
        // further down, and the next palette is tried.
        if (!(*e.names)[i].empty()) return (*e.names)[i];
        break;
      }
  }
  return std::nullopt;
}

// Colours are parsed and added in list order. An unknown id adds nothing, so the document starts
// with just what emptyPalette provides.
Palette newDocumentPalette(std::string_view paletteId) {
  Palette palette = emptyPalette();
  if (const auto* colors = paletteColorsById(paletteId))
    for (const std::string& text : *colors) findOrAddPaletteColor(palette, parseColor(text));
  return palette;
}

}  // namespace dad
