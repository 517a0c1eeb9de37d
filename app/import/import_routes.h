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
class TCAD2Reader;
class TCAD4Reader;
}  // namespace formatbank

// How the header's settlement code, the C records and the T records arrive.
// EKATTE and EKNM: the reader declares both, the file's header gives one of them.
enum class SettlementRoute { EKATTE, EKNM, EKATTEAndEKNM };
enum class ContourRoute { Generic32, Number64 };  // Generic32: the number is widened by sign extension
enum class TextRoute { Generic, Wide64 };

template <class TReader>
struct ImportRoutes;

template <>
struct ImportRoutes<formatbank::TZEMReader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKNM;
  static constexpr ContourRoute kContour = ContourRoute::Generic32;
  static constexpr TextRoute kText = TextRoute::Generic;
};

template <>
struct ImportRoutes<formatbank::TCAD2Reader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKATTE;
  static constexpr ContourRoute kContour = ContourRoute::Number64;
  static constexpr TextRoute kText = TextRoute::Wide64;
};

template <>
struct ImportRoutes<formatbank::TCAD4Reader> {
  static constexpr SettlementRoute kSettlement = SettlementRoute::EKATTEAndEKNM;
  static constexpr ContourRoute kContour = ContourRoute::Generic32;
  static constexpr TextRoute kText = TextRoute::Generic;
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
};

template <class TReader>
constexpr bool RoutesMatchReader() {
  using Routes = ImportRoutes<TReader>;
  using Declared = ReaderCallbacks<TReader>;
  return Declared::kEKATTE == (Routes::kSettlement != SettlementRoute::EKNM) &&
         Declared::kEKNM == (Routes::kSettlement != SettlementRoute::EKATTE) &&
         Declared::kNumber64 == (Routes::kContour == ContourRoute::Number64) &&
         Declared::kWideText == (Routes::kText == TextRoute::Wide64);
}
