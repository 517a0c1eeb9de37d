#include "app/import/windows/import_formats.h"

#include <algorithm>
#include <iterator>

#include "app/import/cad3_import.h"
#include "app/import/cad4_import.h"
#include "app/import/point_imports.h"
#include "app/import/q97_import.h"
#include "app/import/rgo_import.h"

namespace {

template <class T>
class Adapted : public CImporter {
public:
  explicit Adapted(std::unique_ptr<T> importer) : importer_(std::move(importer)) {}
  void Execute() override { importer_->Execute(); }
  int Line() const override { return importer_->CurrentLine(); }
  int Column() const override { return importer_->CurrentColumn(); }

private:
  std::unique_ptr<T> importer_;
};

// The CAD and ZEM family: every option, and the contour-forming switch set before the run.
template <class T>
std::unique_ptr<CImporter> MakeCad(const ImportArgs& a) {
  auto importer = std::make_unique<T>(a.file, a.progress, a.errors, a.document, a.lid, a.filter, a.intersect, a.rotate,
                                      a.newMap, a.doubleLines);
  importer->FormContours = a.formContours;
  return std::make_unique<Adapted<T>>(std::move(importer));
}

std::unique_ptr<CImporter> MakeQ97(const ImportArgs& a) {
  return std::make_unique<Adapted<CQ97Import>>(
      std::make_unique<CQ97Import>(a.file, a.progress, a.errors, a.document, a.lid, a.filter, a.intersect));
}

// The point lists take neither filter nor options.
template <class T>
std::unique_ptr<CImporter> MakePoints(const ImportArgs& a) {
  return std::make_unique<Adapted<T>>(std::make_unique<T>(a.file, a.progress, a.errors, a.document, a.lid));
}

constexpr ImportFormat kFormats[] = {
    {ImportKind::CAD3, &MakeCad<CCAD3Import>},  {ImportKind::CAD4, &MakeCad<CCAD4Import>},
    {ImportKind::Q97, &MakeQ97},                {ImportKind::KOR, &MakePoints<CKORImport>},
    {ImportKind::KPT, &MakePoints<CKPTImport>}, {ImportKind::RGO, &MakePoints<CRGOImport>},
};

}  // namespace

const ImportFormat* FindImportFormat(ImportKind kind) {
  const auto found =
      std::find_if(std::begin(kFormats), std::end(kFormats), [kind](const ImportFormat& f) { return f.kind == kind; });
  return found == std::end(kFormats) ? nullptr : &*found;
}

std::string LaterVersionText(ImportKind kind) {
  return std::string("Импортът от ") + KindName(kind) + " идва с по-късна версия на програмата.";
}
