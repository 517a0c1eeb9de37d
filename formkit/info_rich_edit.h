// TInfoRichEdit: a read-only text made from a template whose tokens "<%Field flags%>" name fields
// of a data set; each token becomes the field's display text in its own style and colour, for the
// current record or for every record.
#pragma once

#include <QList>
#include <QStringList>
#include <QTextEdit>

#include "formkit/format_rec.h"
#include "platform/db/data_set.h"

class TInfoRichEdit : public QTextEdit {
public:
  explicit TInfoRichEdit(QWidget* parent = nullptr);

  void SetDataSource(db::DataSet* dataSet) { dataSet_ = dataSet; }
  db::DataSet* InfoDateSource() const { return dataSet_; }
  const QStringList& InfoTemplate() const { return template_; }
  void SetTemplate(const QStringList& lines);
  TFormatRec& InfoDefaultFormat() { return defaultFormat_; }
  void SetDefFormatRec(const TFormatRec& format) { defaultFormat_.Assign(format); }

  void FillRichInfo();
  void FillRichInfoAll();

  struct Token {
    QString text;  // between "<%" and "%>"
    TFormatRec format;
  };
  const QList<Token>& Tokens() const { return tokens_; }

private:
  struct Applied {
    int position, length;
    TFormatRec format;
  };
  void FindTokens(const QString& text);
  void ReplaceTokens(QString& text);
  void ApplyFormat();
  bool canFill() const;

  db::DataSet* dataSet_ = nullptr;
  QStringList template_;
  TFormatRec defaultFormat_;
  QList<Token> tokens_;
  QList<Applied> applied_;
};
