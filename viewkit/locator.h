// TLocator: the interactive input of points on a map canvas. While it runs it takes over the mouse
// and keys of its panel, hides the mouse cursor and draws its own echo (cross lines, a rubber band
// or box) in XOR; it shows the world coordinates under the cursor in two boxes, takes typed
// coordinates (absolute, relative "#" or polar "<"), and collects a given number of points into the
// caller's buffers. Locators nest: one started over a running one suspends it until it stops.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "utils/transform_helpers.h"
#include "viewkit/locator_types.h"

class QMenu;
class QPainter;
class TLocatorPanel;

class TLocator : public QObject {
public:
  using TDPointNotify = std::function<void(TLocator& locator, TDPoint& dp, bool& reject)>;
  using TUPointNotify = std::function<void(TLocator& locator, TUPoint& up, bool& reject)>;
  using TLocatorAction = std::function<void(TLocator& locator)>;
  using TNotifyEvent = std::function<void(TLocator& locator)>;

  explicit TLocator(QObject* owner = nullptr);
  ~TLocator() override;

  // --- properties -----------------------------------------------------------------------------
  TLocatorPanel* Media() const { return media_; }
  void SetFMedia(TLocatorPanel* panel);  // only while stopped
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetFPopupMenu(QMenu* menu);
  unsigned Count = 0;  // points before the action; 0: every point is an action
  TEchoType Echo() const { return echo_; }
  void SetFEcho(TEchoType echo);
  bool StopOnAction = true;
  bool InitFirst = false;  // the start position is the first point
  bool Notify = true;      // the panel's own handlers still get the events
  bool CanClose = true;    // this locator's own consent; see Get_CanClose
  // True only when this locator and every one below it allow it.
  bool Get_CanClose() const;
  const QString& Hint() const { return hint_; }
  void SetFHint(const QString& hint);

  TDPointNotify OnDPoint;
  TUPointNotify OnUPoint;
  TLocatorAction OnAction;
  TNotifyEvent OnPaint;  // draws (XOR) or erases the locator's own figure
  TNotifyEvent OnEcho;   // draws (XOR) the echo of enUser
  TNotifyEvent OnStop, OnStart, OnNest, OnDeNest, OnHint, OnPointIndexChanged;

  // --- state read by the owners ---------------------------------------------------------------
  TDPoint FirstDPoint{0, 0};
  bool Started = false;
  TUPoint* UPoints = nullptr;
  TDPoint* DPoints = nullptr;
  int CursorX = 0, CursorY = 0;
  TDPoint LastDPoint{0, 0};
  TUPoint LastUPoint{0, 0};
  unsigned NCount() const { return nCount_; }
  void SetFNCount(unsigned n);
  TLcResult LcResult = lcCancel;
  QChar InputMode = QLatin1Char(' ');  // ' ' absolute, '#' relative, '<' polar
  bool EditMode = false;
  TUPoint TypedUPoint{0, 0};
  TLocator* Parent() const { return parent_; }

  // --- operations -----------------------------------------------------------------------------
  void Start(TDPoint* devicePoints, TUPoint* worldPoints);
  void StartA() { Start(nullptr, nullptr); }
  void Stop();
  void Action();
  void Back();
  void SetDPos(int x, int y, bool click);
  void SetUPos(double x, double y, bool click);
  virtual void SetNextPoint(const TUPoint& point);
  void UpdateDevicePoints();
  TEchoType Hide();
  void Show(TEchoType echo);
  void DoPaint();
  void CallEcho();
  // Draws a figure in XOR on the panel's picture (drawing it again erases it).
  void PaintXor(const std::function<void(QPainter&)>& draw);

  // The two coordinate boxes: the left shows y, the right x.
  QLineEdit* LeftBox() const { return leftBox_.data(); }
  QLineEdit* RightBox() const { return rightBox_.data(); }

  // --- event handlers -------------------------------------------------------------------------
  void DoMouseMove(QObject* sender, int x, int y);
  void DoClick(QObject* sender);
  void DoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers modifiers);
  void DoKeyUp(QObject* sender, int& key);
  void DoResize();
  virtual void DoKeyPress(QObject* sender, QChar& key);
  virtual void DoEditEnter(QObject* sender);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void DoNest();
  void DoDeNest();

private:
  // What a visible echo was drawn with, so that erasing draws exactly the same.
  struct TDrawnEcho {
    TEchoType echo;
    QPoint cursor;
    QPoint last;
    QString hint;
    QRect client;
  };
  struct TSavedHandlers;

  void HookEvents();
  void UnHookEvents();
  void DrawEcho(const TDrawnEcho& e);
  void ShowCoordinates();
  QString EchoHint() const;
  TDPoint ToDevice(const TUPoint& p) const;
  TUPoint ToWorld(const TDPoint& p) const;
  void MoveMouse(int x, int y);
  // Steps 3 to 5 of a click: the point offered to the handlers, stored, counted, the action.
  void EnterPoint(TDPoint dp, TUPoint up, bool haveWorld);
  // EnterPoint with the echo off, then the panel's own click handler, also when a handler raised.
  void Enter(TDPoint dp, TUPoint up, bool haveWorld);
  void EndInput(TLcResult result);

  TLocatorPanel* media_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  TEchoType echo_ = enCrossLines;
  QString hint_;
  unsigned nCount_ = 0;
  TLocator* parent_ = nullptr;
  bool echoVisible_ = false;
  bool echoBeforeNest_ = false;
  TDrawnEcho drawn_{};
  bool painting_ = false;
  int pendingKey_ = 0;
  QRect client_;
  QPointer<QLineEdit> leftBox_;
  QPointer<QLineEdit> rightBox_;
  std::unique_ptr<TSavedHandlers> saved_;
};
