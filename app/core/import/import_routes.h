// Which of a reader's own callbacks reach which operation of the import engine. The engine
// declares its operations once; where one has a reader's signature it takes that callback over,
// otherwise it is a new operation the reader never calls. This table says which it is for every
// reader the engine is made for, and the engine checks it against the reader when it is made, so
// that a callback whose signature changes stops the build instead of no longer arriving.
#pragma once

#include <cstdint>
#include <string>

namespace formatbank {
class TZEMReader;
class TCAD1Reader;
class TCAD2Reader;
class TCAD3Reader;
class TCAD4Reader;
}  // namespace formatbank

// How the header's settlement code, the C records and the T records arrive, and whether the
// header's COORDTYPE (code, name and the rest) reaches the engine's zone.
// EKATTE and EKNM: the reader declares both, the file's header gives one of them.
enum class SettlementRoute { EKATTE, EKNM, EKATTEAndEKNM };
// Generic32: the number is widened by sign extension; Ident: a text identifier, digits or not.
enum class ContourRoute { Generic32, Number64, Ident };
// SixTexts: the text, four more texts and the layer, handed on to the generic form.
enum class TextRoute { Generic, Wide64, SixTexts };

template <class TReader>
struct ImportRoutes;

template <>
struct ImportRoutes<formatbank::TZEMReader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKNM;
  static constexpr ContourRoute kContour = ContourRoute::Generic32;
  static constexpr TextRoute kText = TextRoute::Generic;
  static constexpr bool kZone = false;
};

template <>
struct ImportRoutes<formatbank::TCAD2Reader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKATTE;
  static constexpr ContourRoute kContour = ContourRoute::Number64;
  static constexpr TextRoute kText = TextRoute::Wide64;
  static constexpr bool kZone = false;
};

// CAD3: contours by text identifier; its COORDTYPE of two parts stays with the reader.
template <>
struct ImportRoutes<formatbank::TCAD3Reader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKATTE;
  static constexpr ContourRoute kContour = ContourRoute::Ident;
  static constexpr TextRoute kText = TextRoute::SixTexts;
  static constexpr bool kZone = false;
};

// CAD1: the reader declares EKATTE as the CAD core does, its header gives EKNM; numeric contours.
template <>
struct ImportRoutes<formatbank::TCAD1Reader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKATTEAndEKNM;
  static constexpr ContourRoute kContour = ContourRoute::Generic32;
  static constexpr TextRoute kText = TextRoute::Generic;
  static constexpr bool kZone = false;
};

template <>
struct ImportRoutes<formatbank::TCAD4Reader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKATTEAndEKNM;
  static constexpr ContourRoute kContour = ContourRoute::Generic32;
  static constexpr TextRoute kText = TextRoute::Generic;
  static constexpr bool kZone = true;
};

// What a reader's callback class declares, read from inside a class derived from it (its
// callbacks are protected).
template <class TReader>
struct ReaderCallbacks : TReader {
  using Self = ReaderCallbacks;
  static constexpr bool kEKATTE = requires { static_cast<void (Self::*)(int)>(&Self::PutEKATTE); };
  static constexpr bool kEKNM = requires { static_cast<void (Self::*)(int)>(&Self::PutEKNM); };
  static constexpr bool kNumber64 = requires {
    static_cast<void (Self::*)(int, std::int64_t, double, double, const int*, int, const std::string&)>(
        &Self::PutCONTUR);
  };
  static constexpr bool kWideText = requires {
    static_cast<void (Self::*)(int, int, double, double, double, const std::string&, const std::string&,
                               const std::string&, const std::string&, std::int64_t, const std::string&)>(
        &Self::PutTEXT);
  };
  static constexpr bool kIdentContour = requires {
    static_cast<void (Self::*)(int, const std::string&, double, double, const int*, int, const std::string&)>(
        &Self::PutCONTUR);
  };
  static constexpr bool kSixTexts = requires {
    static_cast<void (Self::*)(int, int, double, double, double, const std::string&, const std::string&,
                               const std::string&, const std::string&, const std::string&, const std::string&)>(
        &Self::PutTEXT);
  };
  static constexpr bool kZone = requires {
    static_cast<void (Self::*)(int, const std::string&, const std::string&)>(&Self::PutCOORDTYPE);
  };
};

template <class TReader>
constexpr bool RoutesMatchReader() {
  using Routes = ImportRoutes<TReader>;
  using Declared = ReaderCallbacks<TReader>;
  return Declared::kEKATTE == (Routes::kSettlement != SettlementRoute::EKNM) &&
         Declared::kEKNM == (Routes::kSettlement != SettlementRoute::EKATTE) &&
         Declared::kNumber64 == (Routes::kContour == ContourRoute::Number64) &&
         Declared::kIdentContour == (Routes::kContour == ContourRoute::Ident) &&
         Declared::kWideText == (Routes::kText == TextRoute::Wide64) &&
         Declared::kSixTexts == (Routes::kText == TextRoute::SixTexts) && Declared::kZone == Routes::kZone;
}

// The engine's added operations declared, as pure operations, for a reader that does not declare
// them itself: the engine then overrides each of them alike, whichever reader it is made for, and
// a callback of a reader it no longer matches stops the build. A layer a reader's own callback
// makes unnecessary adds nothing.
// `Shown` keeps the reader's other forms of the name in sight beside the new one.
#define TRV_ENGINE_OPERATION(Layer, Declared, Declaration, Shown)                 \
  template <class TReader, class Base, bool = ReaderCallbacks<TReader>::Declared> \
  struct Layer : Base {                                                           \
    using Base::Base;                                                             \
  };                                                                              \
  template <class TReader, class Base>                                            \
  struct Layer<TReader, Base, false> : Base {                                     \
    using Base::Base;                                                             \
    Shown virtual Declaration = 0;                                                \
  };
TRV_ENGINE_OPERATION(WithEKATTE, kEKATTE, void PutEKATTE(int code), )
TRV_ENGINE_OPERATION(WithEKNM, kEKNM, void PutEKNM(int code), )
TRV_ENGINE_OPERATION(WithZone, kZone, void PutCOORDTYPE(int code, const std::string& name, const std::string& rest),
                     using Base::PutCOORDTYPE;)
TRV_ENGINE_OPERATION(WithNumber64, kNumber64,
                     void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                                    const std::string& layerName),
                     using Base::PutCONTUR;)
TRV_ENGINE_OPERATION(WithIdentContour, kIdentContour,
                     void PutCONTUR(int type, const std::string& ident, double x, double y, const int* lines,
                                    int lineCount, const std::string& layerName),
                     using Base::PutCONTUR;)
TRV_ENGINE_OPERATION(WithWideText, kWideText,
                     void PutTEXT(int code, int number, double first, double second, double angle,
                                  const std::string& text, const std::string& text2, const std::string& text3,
                                  const std::string& text4, std::int64_t value, const std::string& layerName),
                     using Base::PutTEXT;)
TRV_ENGINE_OPERATION(WithSixTexts, kSixTexts,
                     void PutTEXT(int code, int number, double first, double second, double angle,
                                  const std::string& text, const std::string& text2, const std::string& text3,
                                  const std::string& text4, const std::string& text5, const std::string& layerName),
                     using Base::PutTEXT;)
#undef TRV_ENGINE_OPERATION

template <class R>
using EngineOperations =
    WithSixTexts<R, WithWideText<R, WithIdentContour<R, WithNumber64<R, WithZone<R, WithEKNM<R, WithEKATTE<R, R>>>>>>>;
