// TTextFlags: how the caption bar lays out its text (ellipsis, alignment, lines), kept as the text
// drawing flags of the window system and turned into Qt's alignment and elision for drawing.
#pragma once

#include <functional>

enum TEllipsis { telNone, telEnd, telPath };
enum THAlignment { thaLeft, thaCenter, thaRight };
enum TVAlignment { tvaCenter, tvaTop, tvaBottom };

class TTextFlags {
public:
  // The window system's text drawing flags.
  static constexpr int kLeft = 0x0, kCenter = 0x1, kRight = 0x2, kTop = 0x0, kVCenter = 0x4, kBottom = 0x8;
  static constexpr int kWordBreak = 0x10, kSingleLine = 0x20, kNoPrefix = 0x800, kPathEllipsis = 0x4000,
                       kEndEllipsis = 0x8000;

  TEllipsis Ellipsis() const { return ellipsis_; }
  THAlignment HAlignment() const { return hAlignment_; }
  TVAlignment VAlignment() const { return vAlignment_; }
  bool Multiline() const { return multiline_; }
  void SetEllipsis(TEllipsis v) { change(ellipsis_, v); }
  void SetHAlignment(THAlignment v) { change(hAlignment_, v); }
  void SetVAlignment(TVAlignment v) { change(vAlignment_, v); }
  void SetMultiline(bool v) { change(multiline_, v); }
  void Assign(const TTextFlags& other);

  int GetFlags() const;
  int QtAlignment() const;  // alignment and wrapping of QPainter::drawText

  std::function<void()> OnChange;

private:
  template <class T>
  void change(T& member, T value) {
    member = value;
    if (OnChange) OnChange();
  }

  TEllipsis ellipsis_ = telNone;
  THAlignment hAlignment_ = thaLeft;
  TVAlignment vAlignment_ = tvaCenter;
  bool multiline_ = false;
};
