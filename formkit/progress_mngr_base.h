// The progress interface of long operations: readers and writers take a pointer to it (null means no
// progress is shown); the progress window and the status bar implement it.
#pragma once

#include <string>

class TProgressMngrBase {
public:
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetInterval(int minimum, int maximum) = 0;
  virtual void SetMessage(const std::string& text) = 0;
  // Both return the position shown before the call and let pending window messages run.
  virtual int SetProgress(int position) = 0;
  virtual int IncProgress(int step) = 0;
  virtual void SetCaption(const std::string& text) = 0;
  virtual bool IsStopped() = 0;
  virtual void Pulse() = 0;

protected:
  // Nobody deletes an implementation through this interface.
  ~TProgressMngrBase() = default;
};
