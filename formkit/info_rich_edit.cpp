// The information text: tokens are replaced in text order, so that the places recorded for the
// styles stay valid while later tokens are replaced; the styles are applied at the end.
#include "formkit/info_rich_edit.h"

#include <QTextCursor>

#include <array>

#include "formkit/quiet_cursor.h"
#include "formkit/table_case.h"
#include "platform/db/db_error.h"

namespace {
constexpr int kMaxFlags = 100;
// The colour digits of the flags, tested in this order.
const std::array<QColor, 10> kDigitColors = {
    QColor(0, 0, 0),       QColor(255, 0, 0),   QColor(0, 0, 255),   QColor(0, 128, 0), QColor(255, 255, 0),
    QColor(192, 192, 192), QColor(128, 0, 128), QColor(128, 128, 0), QColor(0, 0, 128), QColor(128, 0, 0)};
}  // namespace

TInfoRichEdit::TInfoRichEdit(QWidget* parent) : QTextEdit(parent) {
  setObjectName("TInfoRichEdit");
  setReadOnly(true);
  setFrameStyle(QFrame::NoFrame);
  setLineWrapMode(QTextEdit::NoWrap);
  setTabChangesFocus(true);
  defaultFormat_.Bold = true;
}

void TInfoRichEdit::SetTemplate(const QStringList& lines) {
  template_ = lines;
  setPlainText(lines.join('\n'));
}

bool TInfoRichEdit::canFill() const { return dataSet_ && dataSet_->isOpen() && !template_.isEmpty(); }

void TInfoRichEdit::FindTokens(const QString& text) {
  tokens_.clear();
  for (qsizetype at = text.indexOf("<%"); at >= 0; at = text.indexOf("<%", at)) {
    const qsizetype end = text.indexOf("%>", at + 2);
    if (end < 0) break;  // an unclosed token is no token
    Token token{text.mid(at + 2, end - at - 2), defaultFormat_};
    const qsizetype blank = token.text.indexOf(' ');
    token.format.Fld = blank < 0 ? token.text : token.text.left(blank);
    const QString flags = blank < 0 ? QString() : tableUpper(token.text.mid(blank + 1, kMaxFlags));
    if (!flags.isEmpty()) {
      token.format.Bold = flags.contains('B');
      token.format.Italic = flags.contains('I');
      token.format.Underline = flags.contains('U');
      for (int digit = 0; digit < 10; ++digit) {
        if (flags.contains(QChar('0' + digit))) {
          token.format.Color = kDigitColors[digit];
          break;
        }
      }
    }
    tokens_.append(token);
    at = end + 2;
  }
}

void TInfoRichEdit::ReplaceTokens(QString& text) {
  if (!text.isEmpty()) text += '\n';
  text += template_.join('\n');
  for (const Token& token : tokens_) {
    const QString placeholder = "<%" + token.text + "%>";
    const qsizetype at = text.indexOf(placeholder);
    db::Field* field = dataSet_->findField(token.format.Fld.trimmed().toStdString());
    if (at < 0 || !field) {
      text.remove(placeholder);
      continue;
    }
    const QString value = QString::fromStdString(field->displayText());
    text.replace(at, placeholder.size(), value);
    applied_.append({static_cast<int>(at), static_cast<int>(value.size()), token.format});
  }
}

// Every replaced field gets its style, the one at the very start of the text too.
void TInfoRichEdit::ApplyFormat() {
  QTextCursor cursor(document());
  for (const Applied& a : applied_) {
    if (a.position < 0 || a.length <= 0) continue;
    cursor.setPosition(a.position);
    cursor.setPosition(a.position + a.length, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(a.format.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(a.format.Italic);
    format.setFontUnderline(a.format.Underline);
    format.setForeground(a.format.Color);
    cursor.mergeCharFormat(format);
  }
  applied_.clear();
}

void TInfoRichEdit::FillRichInfo() {
  if (!canFill()) return;
  setUpdatesEnabled(false);
  applied_.clear();
  FindTokens(template_.join('\n'));
  QString text;
  ReplaceTokens(text);
  setPlainText(text);
  ApplyFormat();
  setLineWrapMode(QTextEdit::WidgetWidth);
  setUpdatesEnabled(true);
}

// One copy of the template per record; the current record of the data set stays where it was.
void TInfoRichEdit::FillRichInfoAll() {
  if (!canFill()) return;
  setUpdatesEnabled(false);
  applied_.clear();
  FindTokens(template_.join('\n'));
  QString text;
  dataSet_->disableControls();
  try {
    QuietCursor quiet(*dataSet_);
    for (bool on = dataSet_->first(); on; on = dataSet_->next()) ReplaceTokens(text);
  } catch (const db::DbError&) {
    // A record being edited cannot be left: the text holds the records read before.
  }
  dataSet_->enableControls();
  setPlainText(text);
  ApplyFormat();
  setLineWrapMode(QTextEdit::WidgetWidth);
  setUpdatesEnabled(true);
}
