// TBaseQ97Reader: the reader of Q97 files (".q97", ".qmf"), map graphics one record a line: lines
// with their vertex lines, texts with their text line, signs, contour markers, points, geodetic
// points with the numbers of the points visible from them, terrain points and three-point records.
// A header block (BEGIN_MAP or MAP up to END_MAP or END) may come first; its items may also be given
// by number. Coordinates stand y first in the file and reach the callbacks x first, without the
// reference offset, which the import adds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formatbank/base_record_reader.h"

namespace formatbank {

namespace q97 {
// Where the tokens of a record's letter line go, and the values they give.
struct Slot;
struct Values;
}  // namespace q97

class TBaseQ97Reader : public TBaseRecordReader {
public:
  TBaseQ97Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);

  // Reads the whole file and drives the callbacks; called once.
  void Execute();

  // The header, set only by its items; texts in UTF-8.
  double RefX = 0.0, RefY = 0.0;
  double DimensionX = kMissingReal, DimensionY = kMissingReal;
  double Tolerance1 = kMissingReal, Tolerance2 = kMissingReal, Tolerance3 = kMissingReal;
  int Eknm = kMissingInt, EknmO = kMissingInt, EknmB = kMissingInt;
  std::string EknmName, EknmOName, EknmBName, Note1, Note2;

protected:
  virtual void PreProcess() = 0;
  virtual void PostProcess() = 0;
  virtual void PreProcessHeader() = 0;
  virtual void PostProcessHeader() = 0;
  virtual void PreProcessLayer() = 0;
  virtual void PostProcessLayer() = 0;
  // The vertices are the reader's and valid during the call only.
  virtual void PutLINE(int number, int code, int lineClass, int value4, double real1, double real2, TDateTime birthDate,
                       TDateTime deathDate, int dbNumber, int count, const Q97Point* points) = 0;
  virtual void PutTEXT(int number, double x, double y, int textType, int value5, int value6, double real7, double real8,
                       double real9, double angle, int value11, int value12, int value13, TDateTime birthDate,
                       TDateTime deathDate, int dbNumber, const std::string& text) = 0;
  virtual void PutSIGN(int number, int code, double x, double y, double angle, TDateTime birthDate, TDateTime deathDate,
                       int dbNumber) = 0;
  virtual void PutMARKER(int value1, int value2, int value3, int value4, int contourType, double x, double y,
                         TDateTime birthDate, TDateTime deathDate, int dbNumber) = 0;
  virtual void PutV(int number, int value2, double x, double y, TDateTime birthDate, TDateTime deathDate,
                    int dbNumber) = 0;
  // The list is the reader's and valid during the call only.
  virtual void PutGEO(int number, int value2, int value3, int value4, double x, double y, double real7, double real8,
                      double real9, double real10, TDateTime birthDate, TDateTime deathDate, int dbNumber,
                      std::vector<int>& visiblePoints) = 0;
  virtual void PutTERENT(int number, double x, double y, double height, TDateTime birthDate, TDateTime deathDate,
                         int dbNumber) = 0;
  virtual void PutF(int number, double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                    double z3, int dbNumber) = 0;

  // The dates that stand for none (1.1.1, 1.1.6000, 1.1.9999) become the null date.
  static void ConvertDate(TDateTime& date);

private:
  // A token of the letter's line after the letter.
  struct Token {
    Symbol symbol;
    std::int64_t integer;
    double real;
    TDateTime date;
    int column;
  };

  void InitHeaderWords();
  void ProcessHeader();
  // Reads count numbers of a header item into the targets; a bad one leaves its target.
  void CheckNumbers(double* const* targets, int count);
  void ProcessLayer();
  void CheckLINE();
  void CheckTEXT();
  void CheckSIGN();
  void CheckMARKER();
  void CheckV();
  void CheckGEO();
  void CheckTERENT();
  void CheckF();

  // Notes the record line and takes the tokens of the letter's line, of which the layout says
  // what kinds to expect.
  template <std::size_t N>
  void ReadRecordLine(const q97::Slot (&layout)[N]) {
    ReadRecordLine(layout, N);
  }
  void ReadRecordLine(const q97::Slot* layout, std::size_t size);
  // Takes them in place when all are plain numbers; false, taking nothing, at anything else.
  bool TakeCommonTokens(const q97::Slot* layout, std::size_t size);
  // Places the tokens by the layout, reporting those of a kind it has no slot for and those past
  // it. True when the required ones were there; otherwise reports the record cut short, which
  // moves to the next line.
  template <std::size_t N>
  bool PlaceTokens(const q97::Slot (&layout)[N], std::size_t required, q97::Values& values) {
    return PlaceTokens(layout, N, required, values);
  }
  bool PlaceTokens(const q97::Slot* layout, std::size_t size, std::size_t required, q97::Values& values);
  // Ends a header item read on its own line: the next token, and what is no item up to the next.
  void EndHeaderItem();
  // Reports, as unexpected, every token up to the next symbol of the set.
  void TestNextSym(const SymbolSet& set);

  SymbolSet recordSet_;
  std::vector<Token> tokens_;
  std::vector<Q97Point> points_;
  std::vector<int> visible_;
  std::string text_;
};

}  // namespace formatbank
