// The locator: event routing, the XOR echo, point entry, typed coordinates and nesting.
#include "viewkit/locator.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "utils/nx_errors.h"
#include "viewkit/device_driver.h"
#include "viewkit/locator_panel.h"
#include "viewkit/viewkit_errors.h"

namespace {

// Collects points on a panel by taking over its event handlers between Start and Stop. Mouse,
// keys, typed coordinates and tablet clicks all lead to EnterPoint, which stores the point in the
// caller's buffers and calls EndInput once Count is reached. The echo is drawn in XOR, so drawing
// it twice erases it; CallEcho flips it and echoVisible_ tells which state it is in. Locators on
// one panel form a stack through parent_: Start suspends the running one with DoNest and Stop
// resumes it with DoDeNest.
constexpr int kBoxGap = 5;    // the boxes and the hint stand this far from the cursor
constexpr int kCrossArm = 5;  // the rubber band's cross: 11 pixels across
// A full circle has 400 grads, so 100 grads are a quarter turn.
constexpr double kGradsToRadians = std::numbers::pi / 200;

QLineEdit* MakeBox() {
  auto* box = new QLineEdit;
  box->setFrame(false);
  box->setAutoFillBackground(true);
  // Without tracking, moves over a box with no button held would not reach eventFilter.
  box->setMouseTracking(true);
  box->hide();
  return box;
}

// A typed coordinate: the decimal separator may be a point or a comma.
bool ReadCoordinate(const QLineEdit* box, double& value) {
  bool ok = false;
  // The C locale keeps the reading independent of the system's settings. "12,5" reads as 12.5,
  // while "1,234.5" becomes "1.234.5" and is refused.
  value = QLocale::c().toDouble(box->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  return ok && std::isfinite(value);
}

}  // namespace

// The panel's handlers, cursor and menu as the locator found them.
struct TLocator::TSavedHandlers {
  // HookEvents fills these by position. OnClick and OnResize share a type, as do OnKeyDown and
  // OnKeyUp, so swapping either pair here would still compile and restore the wrong handler.
  TPaintPanel::TMouseMoveEvent OnMouseMove;
  TPaintPanel::TNotifyEvent OnClick;
  TPaintPanel::TKeyEvent OnKeyDown;
  TPaintPanel::TKeyEvent OnKeyUp;
  TPaintPanel::TNotifyEvent OnResize;
  TPaintPanel::TKeyPressEvent OnKeyPress;
  QCursor Cursor;
  QMenu* PopupMenu;
};

namespace {

// Erases a visible echo for the life of a scope and draws it again at its end, when the locator
// still runs; also when a handler raised in between.
class TEchoOff {
public:
  TEchoOff(TLocator& locator, bool visible) : locator_(locator), visible_(visible) {
    if (visible_) locator_.CallEcho();
  }
  ~TEchoOff() {
    // The input may have stopped the locator within the scope; its echo then stays erased.
    if (!visible_ || !locator_.Started) return;
    try {
      locator_.CallEcho();
    } catch (...) {
      // A failing echo handler must not end the program while the stack unwinds.
    }
  }

private:
  TLocator& locator_;
  bool visible_;
};

}  // namespace

TLocator::TLocator(QObject* owner) : QObject(owner), leftBox_(MakeBox()), rightBox_(MakeBox()) {
  for (QLineEdit* box : {leftBox_.data(), rightBox_.data()}) box->installEventFilter(this);
}

TLocator::~TLocator() {
  if (Started) {
    try {
      Stop();
    } catch (...) {
      // Destroyed while running: the panel gets its handlers back whatever the handlers do.
    }
  }
  for (QLineEdit* box : {leftBox_.data(), rightBox_.data()})
    if (box) box->removeEventFilter(this);
  // After SetFMedia the boxes are children of the panel, and Qt deletes children with their
  // parent, so either may already be gone.
  delete leftBox_.data();
  delete rightBox_.data();
}

void TLocator::SetFMedia(TLocatorPanel* panel) {
  // A running locator keeps its panel, because the saved handlers have to go back to that one.
  if (Started || panel == media_) return;
  media_ = panel;
  for (QLineEdit* box : {leftBox_.data(), rightBox_.data()}) {
    if (!box) continue;
    box->setParent(panel);
    box->hide();
  }
  if (panel) connect(panel, &QObject::destroyed, this, [this] { media_ = nullptr; });
}

void TLocator::SetFPopupMenu(QMenu* menu) {
  popupMenu_ = menu;
  if (menu) connect(reinterpret_cast<QObject*>(menu), &QObject::destroyed, this, [this] { popupMenu_ = nullptr; });
}

// A nested locator can close only when each locator beneath it can as well.
bool TLocator::Get_CanClose() const { return CanClose && (!parent_ || parent_->Get_CanClose()); }

void TLocator::SetFHint(const QString& hint) {
  hint_ = hint;
  if (OnHint) OnHint(*this);
}

void TLocator::SetFNCount(unsigned n) {
  nCount_ = n;
  if (n == 0) {
    // Start and a finished round both pass here with 0, so stopping before the input is complete
    // reports lcCancel.
    LcResult = lcCancel;
    InputMode = QLatin1Char(' ');
  }
  EditMode = false;
  if (OnPointIndexChanged) OnPointIndexChanged(*this);
}

void TLocator::SetFEcho(TEchoType echo) {
  if (!echoVisible_) {
    echo_ = echo;
    return;
  }
  // The first call erases the echo as it was drawn, the second draws the new kind.
  CallEcho();
  echo_ = echo;
  CallEcho();
}

// --- coordinates -------------------------------------------------------------------------------

TDPoint TLocator::ToDevice(const TUPoint& p) const {
  TDPoint d{0, 0};
  media_->WorldToDevicePnts(&p, 1, &d);
  return d;
}

TUPoint TLocator::ToWorld(const TDPoint& p) const {
  TUPoint u{0, 0};
  media_->DeviceToWorldPnts(&p, 1, &u);
  return u;
}

void TLocator::MoveMouse(int x, int y) { QCursor::setPos(media_->mapToGlobal(QPoint(x, y))); }

void TLocator::UpdateDevicePoints() {
  // World points are the source here, so the pixels follow a changed view. With one buffer
  // missing, LastDPoint alone is refreshed.
  if (DPoints && UPoints)
    for (unsigned i = 0; i < nCount_; ++i) DPoints[i] = ToDevice(UPoints[i]);
  LastDPoint = ToDevice(LastUPoint);
}

// --- start and stop ----------------------------------------------------------------------------

void TLocator::HookEvents() {
  TLocatorPanel& p = *media_;
  saved_.reset(new TSavedHandlers{p.OnMouseMove, p.OnClick, p.OnKeyDown, p.OnKeyUp, p.OnResize, p.OnKeyPress,
                                  p.cursor(), p.PopupMenu});
  p.setCursor(Qt::BlankCursor);
  p.OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) { DoMouseMove(media_, x, y); };
  p.OnClick = [this] { DoClick(media_); };
  p.OnKeyDown = [this](int& key, Qt::KeyboardModifiers m) { DoKeyDown(media_, key, m); };
  p.OnKeyUp = [this](int& key, Qt::KeyboardModifiers) { DoKeyUp(media_, key); };
  p.OnResize = [this] { DoResize(); };
  p.OnKeyPress = [this](QChar& key) { DoKeyPress(media_, key); };
  p.PopupMenu = popupMenu_;
  if (popupMenu_) p.setFocus();
  // Kept for the cross lines, which span this rectangle.
  client_ = p.Get_ClientRect();
}

void TLocator::UnHookEvents() {
  // A locator suspended by DoNest is already unhooked, and a destroyed panel has nothing to
  // restore.
  if (!saved_ || !media_) return;
  TLocatorPanel& p = *media_;
  p.OnMouseMove = saved_->OnMouseMove;
  p.OnClick = saved_->OnClick;
  p.OnKeyDown = saved_->OnKeyDown;
  p.OnKeyUp = saved_->OnKeyUp;
  p.OnResize = saved_->OnResize;
  p.OnKeyPress = saved_->OnKeyPress;
  p.setCursor(saved_->Cursor);
  p.PopupMenu = saved_->PopupMenu;
  saved_.reset();
}

void TLocator::Start(TDPoint* devicePoints, TUPoint* worldPoints) {
  if (Started) return;
  LcResult = lcWorking;
  // Both checks come before DoNest, so a refused start does not suspend the locator already
  // running.
  if (Count > 0 && !devicePoints && !worldPoints) Nxerrors::NxThrowError(ViewkitErrors::kBadArguments);
  if (!media_) Nxerrors::NxThrowError(ViewkitErrors::kLocatorWithoutPanel);
  parent_ = media_->Locator;
  // The parent has to give the handlers back first; otherwise HookEvents would save the parent's
  // handlers as the panel's own.
  if (parent_) parent_->DoNest();
  media_->SetTopLocator(this);
  HookEvents();
  DPoints = devicePoints;
  UPoints = worldPoints;
  Started = true;
  ++media_->LocatorCount;
  if (OnStart) OnStart(*this);
  if (OnHint) OnHint(*this);
  SetFNCount(0);
  echoVisible_ = false;
  // Cursor and last point are set before the first move, because that move draws the echo, and a
  // rubber band starts at the last point.
  CursorX = FirstDPoint.X;
  CursorY = FirstDPoint.Y;
  LastDPoint = FirstDPoint;
  LastUPoint = ToWorld(FirstDPoint);
  SetDPos(FirstDPoint.X, FirstDPoint.Y, InitFirst);
  // SetDPos has normally drawn the echo already, and its click may have ended the input, as it can
  // with a Count of 1.
  if (Started && !echoVisible_) CallEcho();
}

void TLocator::Stop() {
  if (!Started) return;
  if (echoVisible_) CallEcho();
  // Handlers that paint in XOR erase their figure by painting it again, so this runs while the
  // points are still in place.
  if (OnPaint) OnPaint(*this);
  if (OnStop) OnStop(*this);
  UnHookEvents();
  Started = false;
  // Taken aside because parent_ is cleared before the parent resumes.
  TLocator* parent = parent_;
  parent_ = nullptr;
  if (!media_) return;
  media_->SetTopLocator(parent);
  // Runs after UnHookEvents, so the parent again saves the panel's own handlers.
  if (parent) parent->DoDeNest();
  if (parent && parent->OnHint) {
    parent->OnHint(*parent);
  } else if (OnHint) {
    // OnHint is called with an empty hint to clear the display; the text is then put back for a
    // later Start.
    const QString hint = hint_;
    hint_.clear();
    OnHint(*this);
    hint_ = hint;
  }
  for (QLineEdit* box : {leftBox_.data(), rightBox_.data()})
    if (box) box->hide();
  EditMode = false;
  media_->setFocus();
  --media_->LocatorCount;
}

void TLocator::DoNest() {
  // Remembered before CallEcho flips it, so that DoDeNest redraws just an echo that was showing.
  echoBeforeNest_ = echoVisible_;
  if (echoVisible_) CallEcho();
  UnHookEvents();
  for (QLineEdit* box : {leftBox_.data(), rightBox_.data()})
    if (box) box->hide();
  if (OnNest) OnNest(*this);
}

void TLocator::DoDeNest() {
  if (OnDeNest) OnDeNest(*this);
  HookEvents();
  client_ = media_->Get_ClientRect();
  if (echoBeforeNest_ && !echoVisible_) CallEcho();
}

// --- echo --------------------------------------------------------------------------------------

TEchoType TLocator::Hide() {
  // Returned so that the caller can hand it to Show later.
  const TEchoType previous = echo_;
  if (media_) media_->PopupMenu = nullptr;
  SetFEcho(enNone);
  DoPaint();
  return previous;
}

void TLocator::Show(TEchoType echo) {
  // The reverse order of Hide: the figure comes back first, then the echo and the menu.
  DoPaint();
  SetFEcho(echo);
  if (media_) media_->PopupMenu = popupMenu_;
}

void TLocator::DoPaint() {
  // A handler that leads back here would paint the XOR figure a second time and so erase it.
  if (painting_) return;
  painting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{painting_};
  // Parents paint first, down the whole chain of suspended locators.
  if (parent_) parent_->DoPaint();
  if (OnPaint) OnPaint(*this);
}

QString TLocator::EchoHint() const {
  const bool mode = InputMode != QLatin1Char(' ');
  if (!media_->ShowHint && !mode) return {};
  QString text = media_->ShowHint ? hint_ : QString();
  // With the hint "Corner" and the mode '#', the text is "Corner (#)".
  if (mode && media_->ShowCoords) text += QStringLiteral(" (") + InputMode + QLatin1Char(')');
  return text;
}

void TLocator::CallEcho() {
  if (!media_) return;
  echoVisible_ = !echoVisible_;
  if (echoVisible_) {
    // Erasing has to hit the same pixels, so the state is copied when the echo is drawn. Cursor,
    // hint or client area may have changed by the time it is erased.
    drawn_ = TDrawnEcho{echo_, QPoint(CursorX, CursorY), QPoint(LastDPoint.X, LastDPoint.Y), EchoHint(), client_};
    if (echo_ != enNone) ShowCoordinates();
  }
  if (drawn_.echo == enNone) return;
  DrawEcho(drawn_);
}

void TLocator::ShowCoordinates() {
  QLineEdit* left = leftBox_.data();
  QLineEdit* right = rightBox_.data();
  if (!left || !right) return;
  if (!media_->ShowCoords) {
    left->hide();
    right->hide();
    return;
  }
  // While the user types, the text is left alone and the boxes just follow the cursor.
  if (!EditMode) {
    const int oldLength = static_cast<int>(left->text().size());
    left->setText(QString::asprintf("%.3f", TypedUPoint.y));
    right->setText(QString::asprintf("%.3f", TypedUPoint.x));
    // Resized when the number of characters changes, as from "99.999" to "100.000", and not on
    // each move.
    if ((left->text().size() != oldLength && left->text().size() > 1) || left->width() < 10) {
      for (QLineEdit* box : {left, right})
        box->resize(box->fontMetrics().horizontalAdvance(box->text()) + 2 * kBoxGap, box->fontMetrics().height() + 2);
    }
  }
  left->move(CursorX + kBoxGap, CursorY + kBoxGap);
  right->move(left->x() + left->width() + kBoxGap, left->y());
  left->show();
  right->show();
}

void TLocator::DrawEcho(const TDrawnEcho& e) {
  const QPoint c = e.cursor;
  if (e.echo == enUser) {
    if (OnEcho) OnEcho(*this);
  } else if (e.echo == enCrossLines) {
    // Each line inverted as a whole, the crossing twice: what two lines drawn in XOR give.
    media_->InvertArea(QRegion(c.x(), e.client.top(), 1, e.client.height()));
    media_->InvertArea(QRegion(e.client.left(), c.y(), e.client.width(), 1));
  } else if (e.echo == enRubberBand) {
    // Widened by the arm length, since the cross reaches beyond the band's own rectangle.
    const QRect area = QRect(e.last, c).normalized().adjusted(-kCrossArm, -kCrossArm, kCrossArm, kCrossArm);
    media_->PaintXor(area, [&](QPainter& p) {
      p.drawLine(e.last, c);
      p.drawLine(c.x() - kCrossArm, c.y(), c.x() + kCrossArm, c.y());
      p.drawLine(c.x(), c.y() - kCrossArm, c.x(), c.y() + kCrossArm);
    });
  } else {
    const QRect box = QRect(e.last, c).normalized();
    // The pixels a one-pixel pen strokes round the box (its size and one more), each inverted
    // once: the XOR stroke's pixels, without the painter, which hands the tall edges to threads.
    // A box one pixel across is left to the painter, whose stroke of it is not a plain ring.
    const QRect outline = box.adjusted(0, 0, 1, 1);
    if (box.width() > 1 && box.height() > 1)
      media_->InvertArea(QRegion(outline) - QRegion(outline.adjusted(1, 1, -1, -1)));
    else
      media_->PaintXor(outline, [&](QPainter& p) { p.drawRect(box); });
  }
  if (e.hint.isEmpty()) return;
  const QFontMetrics metrics(media_->font());
  const int width = metrics.horizontalAdvance(e.hint) + 1;
  // The hint stands left of the cursor and ends kBoxGap pixels before it, on the side away from
  // the coordinate boxes.
  const QRect box(e.cursor.x() - kBoxGap - width, e.cursor.y() + kBoxGap, width, metrics.height());
  media_->PaintXor(box,
                   [&](QPainter& p) { p.drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, e.hint); });
}

void TLocator::PaintXor(const std::function<void(QPainter&)>& draw) {
  if (media_) media_->PaintXor(media_->Get_ClientRect(), draw);
}

// --- input -------------------------------------------------------------------------------------

void TLocator::SetDPos(int x, int y, bool click) {
  MoveMouse(x, y);
  // Called directly, without waiting for the event of the moved mouse, because the click below
  // reads CursorX and CursorY.
  DoMouseMove(this, x, y);
  if (click) DoClick(this);
}

void TLocator::SetUPos(double x, double y, bool click) {
  const TDPoint d = ToDevice(TUPoint{x, y});
  SetDPos(d.X, d.Y, click);
}

void TLocator::DoMouseMove(QObject* sender, int x, int y) {
  if (!Started || !media_) return;
  if (echoVisible_) CallEcho();
  for (QLineEdit* box : {leftBox_.data(), rightBox_.data()})
    if (box && sender == box) {
      // A box reports positions relative to itself: (3, 4) in a box at (105, 205) is (108, 209) on
      // the panel.
      x += box->x();
      y += box->y();
    }
  CursorX = x;
  CursorY = y;
  {
    // The destructor draws the echo at the new position even when the panel's handler throws; the
    // test on echoVisible_ keeps it from erasing an echo drawn meanwhile.
    struct Redraw {
      TLocator& l;
      ~Redraw() {
        if (l.Started && !l.echoVisible_) l.CallEcho();
      }
    } redraw{*this};
    if (Notify && saved_ && saved_->OnMouseMove) saved_->OnMouseMove(Qt::NoModifier, x, y);
    if (!EditMode && media_->ShowCoords) TypedUPoint = ToWorld(TDPoint{x, y});
  }
}

void TLocator::EnterPoint(TDPoint dp, TUPoint up, bool haveWorld) {
  bool reject = false;
  // The handler may shift or refuse the point. A shift also changes the world point, unless an
  // exact one came with the call.
  if (OnDPoint) OnDPoint(*this, dp, reject);
  if (reject) return;
  if (!haveWorld) up = ToWorld(dp);
  if (OnUPoint) OnUPoint(*this, up, reject);
  if (reject) return;
  LastDPoint = dp;
  LastUPoint = up;
  // nCount_ is the index of the new point, so the buffers need room for Count points. The point is
  // stored before SetFNCount, whose handler may read it.
  if (DPoints) DPoints[nCount_] = dp;
  if (UPoints) UPoints[nCount_] = up;
  SetFNCount(nCount_ + 1);
  // With a Count of 0, each point ends a round of input.
  if (Count == 0 || nCount_ >= Count) EndInput(lcEnd);
}

void TLocator::EndInput(TLcResult result) {
  // Set before OnAction, so that the handler can read how the input ended.
  LcResult = result;
  try {
    if (OnAction) OnAction(*this);
  } catch (...) {
    // A running locator stays ready for the next input: with its count left full the next point
    // would be stored past the caller's buffers.
    if (!StopOnAction && Started) SetFNCount(0);
    throw;
  }
  if (StopOnAction)
    Stop();
  else if (Started)
    SetFNCount(0);
}

void TLocator::DoClick(QObject* sender) {
  // Clicks are taken by the top locator alone.
  if (!media_ || media_->Locator != this) return;
  TDPoint dp{CursorX, CursorY};
  TUPoint up{0, 0};
  bool haveWorld = false;
  // A digitizer click carries its ring entry: the tablet's exact point, not the pixel's.
  if (const std::optional<int> ring = media_->TabletRing(); ring && sender != this && media_->Digitizer) {
    media_->Digitizer->GetPreciseWorldPnt(*ring, up, dp);
    haveWorld = true;
  }
  Enter(dp, up, haveWorld);
}

void TLocator::Enter(TDPoint dp, TUPoint up, bool haveWorld) {
  // Copied, because the point may end the input, and Stop releases saved_.
  const TPaintPanel::TNotifyEvent panelClick = Notify && saved_ ? saved_->OnClick : nullptr;
  try {
    // The scope closes before the panel's handler is called, so a locator still running has its
    // echo back by then, also after an exception.
    TEchoOff echo(*this, echoVisible_);
    EnterPoint(dp, up, haveWorld);
  } catch (...) {
    if (panelClick) panelClick();
    throw;
  }
  if (panelClick) panelClick();
}

void TLocator::SetNextPoint(const TUPoint& point) {
  if (!media_ || media_->Locator != this) return;
  const TDPoint d = ToDevice(point);
  MoveMouse(d.X, d.Y);
  DoMouseMove(this, d.X, d.Y);
  // The world point is passed as given; converting the pixel back would lose the fraction that
  // ToDevice rounds away.
  Enter(d, point, true);
}

void TLocator::Action() {
  TEchoOff echo(*this, echoVisible_);
  // Ends the input with the points entered so far, however few; lcUserEnd tells this from a full
  // count.
  EndInput(lcUserEnd);
}

void TLocator::Back() {
  if (nCount_ == 0) return;
  TEchoOff echo(*this, echoVisible_);
  // Painted with the old count to erase the XOR figure, and again below with the new one.
  if (OnPaint) OnPaint(*this);
  const unsigned remaining = nCount_ - 1;
  if (remaining > 0) {
    // Going back from 3 points leaves 2, and the rubber band then starts at index 1.
    const unsigned last = remaining - 1;
    if (DPoints)
      LastDPoint = DPoints[last];
    else if (UPoints)
      LastDPoint = ToDevice(UPoints[last]);
    else
      LastDPoint = FirstDPoint;
    LastUPoint = UPoints ? UPoints[last] : ToWorld(LastDPoint);
  }
  nCount_ = remaining;
  if (OnPointIndexChanged) OnPointIndexChanged(*this);
  if (OnPaint) OnPaint(*this);
}

// --- keys --------------------------------------------------------------------------------------

namespace {

struct TCursorStep {
  int key;
  int dx, dy;
};

// The arrows and the keys around them move the cursor by a pixel; so do the keypad's digits.
constexpr TCursorStep kCursorSteps[] = {
    {Qt::Key_Left, -1, 0},  {Qt::Key_Right, 1, 0},   {Qt::Key_Up, 0, -1},  {Qt::Key_Down, 0, 1},
    {Qt::Key_Home, -1, -1}, {Qt::Key_PageUp, 1, -1}, {Qt::Key_End, -1, 1}, {Qt::Key_PageDown, 1, 1},
};
constexpr TCursorStep kKeypadSteps[] = {
    {Qt::Key_4, -1, 0},  {Qt::Key_6, 1, 0},  {Qt::Key_8, 0, -1}, {Qt::Key_2, 0, 1},
    {Qt::Key_7, -1, -1}, {Qt::Key_9, 1, -1}, {Qt::Key_1, -1, 1}, {Qt::Key_3, 1, 1},
};

const TCursorStep* FindStep(int key, Qt::KeyboardModifiers modifiers) {
  for (const TCursorStep& s : kCursorSteps)
    if (s.key == key) return &s;
  // Digits count as steps with the keypad modifier alone, so the main row's digits are not taken
  // for cursor keys.
  if (modifiers & Qt::KeypadModifier)
    for (const TCursorStep& s : kKeypadSteps)
      if (s.key == key) return &s;
  return nullptr;
}

bool IsKeypadFive(int key, Qt::KeyboardModifiers modifiers) {
  // With Num Lock off, the keypad's 5 arrives as Key_Clear.
  return key == Qt::Key_Clear || (key == Qt::Key_5 && (modifiers & Qt::KeypadModifier));
}

}  // namespace

void TLocator::DoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers modifiers) {
  // Keys typed in a box are left to it, so the arrows there move the text cursor.
  if (!Started || sender == leftBox_ || sender == rightBox_) return;
  const TPaintPanel::TKeyEvent panelKey = Notify && saved_ ? saved_->OnKeyDown : nullptr;
  if (const TCursorStep* step = FindStep(key, modifiers)) {
    const int x = CursorX + step->dx, y = CursorY + step->dy;
    MoveMouse(x, y);
    DoMouseMove(this, x, y);
  } else if (IsKeypadFive(key, modifiers)) {
    media_->ShowPopupMenu(QPoint(CursorX, CursorY));
  } else {
    // The key acts on release, and just when its press was seen here. The release of an Escape
    // that ended a nested locator does not stop this one too.
    pendingKey_ = key;
  }
  if (panelKey) panelKey(key, modifiers);
}

void TLocator::DoKeyUp(QObject* sender, int& key) {
  if (!Started || sender == leftBox_ || sender == rightBox_) return;
  // Copied before the switch, since Escape and Enter can lead to Stop, which releases saved_.
  const TPaintPanel::TKeyEvent panelKey = Notify && saved_ ? saved_->OnKeyUp : nullptr;
  if (key != 0 && key == pendingKey_) {
    pendingKey_ = 0;
    switch (key) {
      case Qt::Key_Backspace: Back(); break;
      case Qt::Key_Return:
      // Passing itself as the sender makes DoClick use the cursor position and not a tablet entry.
      case Qt::Key_Enter: DoClick(this); break;
      case Qt::Key_Escape: Stop(); break;
      default: break;
    }
  }
  if (panelKey) panelKey(key, Qt::NoModifier);
}

void TLocator::DoKeyPress(QObject* sender, QChar& key) {
  if (Notify && saved_ && saved_->OnKeyPress) saved_->OnKeyPress(key);
  if (!Started) return;
  const bool fromBox = sender == leftBox_ || sender == rightBox_;
  // Both modes are relative to the last point, so one has to be entered first. Pressing the same
  // key again returns to absolute input.
  if (nCount_ >= 1 && (key == QLatin1Char('#') || key == QLatin1Char('<'))) {
    TEchoOff echo(*this, echoVisible_);
    InputMode = InputMode == key ? QLatin1Char(' ') : key;
    // The cleared key tells eventFilter not to pass the character on to the box.
    key = QChar();
    return;
  }
  if (!fromBox) return;
  // From here on mouse moves no longer overwrite what is typed.
  EditMode = true;
  if (key == QLatin1Char('\r')) DoEditEnter(sender);
}

void TLocator::DoEditEnter(QObject* sender) {
  double a = 0, b = 0;
  // The right box holds x or the direction, the left one y or the distance. Unreadable text gets
  // the focus, and the mode stays as it is.
  if (!ReadCoordinate(rightBox_, a)) {
    rightBox_->setFocus();
    return;
  }
  if (!ReadCoordinate(leftBox_, b)) {
    leftBox_->setFocus();
    return;
  }
  TUPoint point{a, b};
  if (InputMode == QLatin1Char('#')) {
    // From a last point (100, 200), the entries 5 and -3 give (105, 197).
    point = TUPoint{LastUPoint.x + a, LastUPoint.y + b};
  } else if (InputMode == QLatin1Char('<')) {
    // a: a direction in grads clockwise from north; b: a distance.
    const double theta = std::numbers::pi / 2 - a * kGradsToRadians;
    // From (100, 200), a direction of 100 grads and a distance of 50 give an angle of 0 and so
    // (150, 200); a direction of 0 gives (100, 250).
    point = TUPoint{LastUPoint.x + b * std::cos(theta), LastUPoint.y + b * std::sin(theta)};
  }
  EditMode = false;
  media_->setFocus();
  SetNextPoint(point);
}

void TLocator::DoResize() {
  TEchoOff echo(*this, echoVisible_);
  if (saved_ && saved_->OnResize) saved_->OnResize();
  client_ = media_->Get_ClientRect();
  // The cursor is pulled back to the last pixel inside: in a client 400 wide from 0, a cursor at
  // 500 moves to 399.
  CursorX = std::clamp(CursorX, client_.left(), client_.right());
  CursorY = std::clamp(CursorY, client_.top(), client_.bottom());
}

bool TLocator::eventFilter(QObject* watched, QEvent* event) {
  // The kind of event first: a box being destroyed still sends others, and comparing it with the
  // boxes would take it for a line edit it no longer is.
  if (event->type() != QEvent::MouseMove && event->type() != QEvent::KeyPress) return false;
  if (watched != leftBox_ && watched != rightBox_) return false;
  auto* box = static_cast<QLineEdit*>(watched);
  if (event->type() == QEvent::MouseMove) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    DoMouseMove(box, p.x(), p.y());
    // The box still gets the move itself, for selecting text.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  int key = keyEvent->key();
  DoKeyDown(box, key, keyEvent->modifiers());
  QChar c = key == Qt::Key_Return || key == Qt::Key_Enter ? QLatin1Char('\r')
            : keyEvent->text().size() == 1                ? keyEvent->text()[0]
                                                          : QChar();
  // Keys without a single character, such as the arrows, go on to the box.
  if (c.isNull()) return false;
  DoKeyPress(box, c);
  // True keeps the key from the box: a mode key that DoKeyPress cleared, or Return. Other
  // characters are typed as usual.
  return c.isNull() || c == QLatin1Char('\r');
}
