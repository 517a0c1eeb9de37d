// Going back to the saved row by bookmark (the first row by first(), so that its number stays
// known), then past the end again when the cursor stood there.
#include "formkit/quiet_cursor.h"

QuietCursor::QuietCursor(db::DataSet& dataSet)
    : dataSet_(dataSet),
      beforeScroll_(std::move(dataSet.beforeScroll)),
      afterScroll_(std::move(dataSet.afterScroll)),
      mark_(dataSet.bookmark()),
      recNo_(dataSet.recNo()),
      bof_(dataSet.bof()),
      eof_(dataSet.eof()) {
  dataSet.beforeScroll = nullptr;
  dataSet.afterScroll = nullptr;
}

QuietCursor::~QuietCursor() {
  try {
    if (!keep_ && dataSet_.isOpen() && mark_.valid()) {
      const bool back = recNo_ == 0 ? dataSet_.first() : dataSet_.gotoBookmark(mark_);
      if (back && eof_) dataSet_.next();
      if (back && bof_) dataSet_.prior();
    }
  } catch (...) {
    // A destructor must not throw; the cursor then stays where the reading left it.
  }
  dataSet_.beforeScroll = std::move(beforeScroll_);
  dataSet_.afterScroll = std::move(afterScroll_);
}
