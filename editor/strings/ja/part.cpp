/*
 * Adds the Japanese wording for creating, placing, listing and leaving symbols. Fixed strings go
 * in through text, while sentences that carry a name or count are lambdas that read their
 * arguments by zero-based index.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPartStrings(TableBuilder& t) {
  t.text("part.breadcrumbAria", "シンボルの階層");
  t.fn("part.leaveTo", 1, [](Args a) { return std::string("「") + argText(a, 0) + "」に戻る"; });
  t.text("part.leaveHint", "シンボルから出る");
  t.text("part.makeAria", "シンボル名");
  t.text("part.makeTitle", "シンボルを作成");
  // Argument 0 is the layer count and argument 1 the frame count: 3 and 8 give "3 レイヤー × 8
  // フレームを…". Swapping them at a call still yields a plausible sentence.
  t.fn("part.makeBody", 2, [](Args a) {
    return argText(a, 0) + " レイヤー × " + argText(a, 1) +
           " フレームをシンボルにして、その場所にインスタンスレイヤーを置きます。";
  });
  t.text("part.makeConfirm", "作成");
  t.text("part.nameLabel", "名前");
  t.text("part.defaultWord", "シンボル");
  t.text("part.placeTitle", "インスタンスレイヤーを追加");
  t.text("part.placeConfirm", "追加");
  t.text("part.listAria", "シンボル一覧");
  t.text("part.usesNone", "未使用");
  t.text("part.usesLabel", "使用数");
  t.text("part.placeCycle", "自分自身を含んでしまいます");
}

}  // namespace dad::strings::ja
