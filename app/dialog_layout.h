// The dialog's controls as data: kinds, parents, pixel places, captions and
// colours. Window-free, so that the layout can be checked natively and the
// end-to-end driver finds the same controls by the same numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tx58 {

inline constexpr std::u16string_view kTitle = u"tx58－端点に点を作図";
inline constexpr std::u16string_view kNoKindMessage = u"対象図形を指示して下さい。";
inline constexpr std::u16string_view kFontFace = u"Tahoma";
inline constexpr int kFontPixels = 13;  // character height, internal leading excluded

// Laid out for 96 pixels per inch; at other densities every length is scaled
// (scaled_rect, scaled_length).
inline constexpr int kBaseDpi = 96;
inline constexpr int kClientWidth = 470;
inline constexpr int kClientHeight = 229;

struct Rgb {
  std::uint8_t r, g, b;
};
inline constexpr Rgb kFormColour{192, 220, 192};
inline constexpr Rgb kMemoColour{187, 235, 244};

enum class ControlKind {
  Panel,        // a painted background, not a window
  Button,       // push button
  Label,        // left-aligned static text
  StatusLabel,  // centred static text
  StatusMore,   // left-aligned static text of several rows: what the status line has no room for
  GroupBox,
  CheckBox,
  RadioButton,
  DropDownList,  // accepts only its items
  Edit,
  Memo,  // read-only multi-line note
};

// Control numbers. OK and Cancel carry the numbers the window system gives
// Enter and Esc (IDOK, IDCANCEL), so the keyboard reaches them unaided.
enum ControlId : int {
  kForm = 0,
  kButton1 = 1,
  kButton2 = 2,
  kPanel1 = 100,
  kPanel2,
  kLabelM,
  kGroupBox1,
  kCheckBox1,
  kCheckBox2,
  kCheckBox3,
  kCheckBox4,
  kCheckBox5,
  kCheckBox6,
  kCheckBox7,
  kGroupBox2,
  kRadioButton1,
  kRadioButton2,
  kLabel1,
  kComboBox1,
  kLabel2,
  kEdit1,
  kLabel3,
  kComboBox2,
  kMemo1,
  kLabelM2,
};

struct ControlEntry {
  ControlId id;
  ControlKind kind;
  ControlId parent;
  int left, top, width, height;  // pixels, relative to the parent
  std::u16string_view caption;
  bool tab_stop;
  bool group_start;  // first of a keyboard group (arrow keys stay inside)
};

// In keyboard order; panels first, as they lie beneath everything.
inline constexpr ControlEntry kControls[] = {
    {kPanel1, ControlKind::Panel, kForm, 0, 0, 470, 188, u"", false, false},
    {kPanel2, ControlKind::Panel, kForm, 0, 188, 470, 41, u"", false, false},
    {kGroupBox1, ControlKind::GroupBox, kPanel1, 8, 8, 121, 161, u"対象図形(&E)", false, true},
    {kCheckBox1, ControlKind::CheckBox, kGroupBox1, 8, 16, 110, 17, u"線分", true, true},
    {kCheckBox2, ControlKind::CheckBox, kGroupBox1, 8, 36, 110, 17, u"円弧楕円弧", true, false},
    {kCheckBox3, ControlKind::CheckBox, kGroupBox1, 8, 56, 110, 17, u"線形ソリッド", true, false},
    {kCheckBox4, ControlKind::CheckBox, kGroupBox1, 8, 76, 110, 17, u"多角ソリッド", true, false},
    {kCheckBox5, ControlKind::CheckBox, kGroupBox1, 8, 96, 110, 17, u"円ソリッド", true, false},
    {kCheckBox6, ControlKind::CheckBox, kGroupBox1, 8, 116, 110, 17, u"円周ソリッド", true, false},
    {kCheckBox7, ControlKind::CheckBox, kGroupBox1, 8, 136, 110, 17, u"円環ソリッド", true, false},
    {kGroupBox2, ControlKind::GroupBox, kPanel1, 136, 8, 145, 129, u"作図タイプ(&S)", false, true},
    {kRadioButton1, ControlKind::RadioButton, kGroupBox2, 8, 24, 113, 17, u"点", true, true},
    {kRadioButton2, ControlKind::RadioButton, kGroupBox2, 8, 48, 113, 17, u"点マーカー", false,
     false},
    {kLabel1, ControlKind::Label, kGroupBox2, 16, 76, 38, 16, u"種類：", false, true},
    {kComboBox1, ControlKind::DropDownList, kGroupBox2, 64, 72, 73, 24, u"", true, true},
    {kLabel2, ControlKind::Label, kGroupBox2, 16, 100, 38, 16, u"倍率：", false, true},
    {kEdit1, ControlKind::Edit, kGroupBox2, 64, 96, 73, 24, u"1", true, true},
    {kLabel3, ControlKind::Label, kPanel1, 136, 148, 30, 16, u"線色", false, true},
    {kComboBox2, ControlKind::DropDownList, kPanel1, 172, 144, 109, 24, u"", true, true},
    {kMemo1, ControlKind::Memo, kPanel1, 288, 8, 177, 161, u"", false, true},
    {kLabelM, ControlKind::StatusLabel, kPanel1, 1, 171, 468, 16, u"", false, true},
    {kButton1, ControlKind::Button, kPanel2, 4, 4, 85, 35, u"ＯＫ (&Y)", true, true},
    {kButton2, ControlKind::Button, kPanel2, 100, 4, 130, 35, u"キャンセル (&N)", true, false},
    // Beside the buttons: the counts that do not fit the status line (eight
    // digits each), two rows of them.
    {kLabelM2, ControlKind::StatusMore, kPanel2, 236, 1, 232, 39, u"", false, true},
};

inline constexpr int kEditMaxChars = 16;
inline constexpr int kGroupCaptionLeft = 8;  // a group box's caption from its left edge
inline constexpr int kDropDownItems = 8;  // rows the opened lists show

// The note beside the choices; lines that begin with a blank begin with U+3000.
// clang-format off
inline constexpr std::array<std::u16string_view, 15> kMemoLines = {
    u"○現在のレイヤ",
    u"（書込みレイヤ）に",
    u"　作図します",
    u"○寸法図形・寸法属性は",
    u"　処理対象外です",
    u"",
    u"◆ブロック図形内のもの",
    u"　は処理出来ませんので",
    u"　御注意下さい。",
    u"　ブロック編集内で行う",
    u"　場合には、本ソフトを",
    u"　Jw_cadのインストール・",
    u"　フォルダに配置して",
    u"　実行を行う必要がある",
    u"　場合があります。",
};
// clang-format on

struct PixelRect {
  int left, top, width, height;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};

// The entry of a control; nullptr for an unknown number.
constexpr const ControlEntry* find_control(ControlId id) {
  for (const auto& c : kControls)
    if (c.id == id) return &c;
  return nullptr;
}

// The control's rectangle in the form's client area: its place plus the places
// of all its parents. Empty for an unknown number.
constexpr std::optional<PixelRect> client_rect(ControlId id) {
  const ControlEntry* c = find_control(id);
  if (!c) return std::nullopt;
  PixelRect r{c->left, c->top, c->width, c->height};
  for (ControlId p = c->parent; p != kForm;) {
    const ControlEntry* ps = find_control(p);
    if (!ps) return std::nullopt;
    r.left += ps->left;
    r.top += ps->top;
    p = ps->parent;
  }
  return r;
}

// a * b / c rounded to the nearest, halves away from zero, as the window
// system's MulDiv rounds; c must be positive.
constexpr int mul_div(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// A length of the 96-dpi layout at dpi pixels per inch.
constexpr int scaled_length(int pixels, int dpi) { return mul_div(pixels, dpi, kBaseDpi); }

// A rectangle of the 96-dpi layout at dpi. The edges are scaled, not the sizes,
// so that rectangles that touch still touch and none come to overlap.
constexpr PixelRect scaled_rect(PixelRect r, int dpi) {
  const int left = scaled_length(r.left, dpi), top = scaled_length(r.top, dpi);
  return PixelRect{left, top, scaled_length(r.left + r.width, dpi) - left,
                   scaled_length(r.top + r.height, dpi) - top};
}

// The control's rectangle in the form's client area at dpi; empty for an
// unknown number.
constexpr std::optional<PixelRect> client_rect(ControlId id, int dpi) {
  const auto r = client_rect(id);
  if (!r) return std::nullopt;
  return scaled_rect(*r, dpi);
}

// Rows at the top of a group box that none of its controls covers, at dpi:
// its caption must stay inside them to be seen. The box's height when empty.
constexpr int caption_room(ControlId group, int dpi) {
  const auto g = client_rect(group, dpi);
  if (!g) return 0;
  int room = g->height;
  for (const auto& c : kControls) {
    if (c.parent != group) continue;
    const int top = client_rect(c.id, dpi)->top - g->top;
    if (top < room) room = top;
  }
  return room;
}

}  // namespace tx58
