// "Отпечатване на карта": a window of the map, or a map sheet by its name, printed at a scale to
// the printer, to an SVG file or to the clipboard, in a frame and with out-of-frame texts, or
// previewed first. One dialog lives while the program runs and keeps every choice between runs.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/gui/reports/print/map_frames.h"
#include "app/gui/reports/print/map_outside.h"
#include "app/gui/reports/print/print_preview_dlg.h"
#include "ui_map_print_dlg.h"

class CMapDocument;

// What the idle update reads of the form.
struct TMapPrintForm {
  bool sizeChecked = false;
  bool coordsChecked = true;
  bool regionWindowOn = true;
  bool mapSheetOn = false;
  QString scale, width, height;    // edScale, edWidth, edHeight
  std::array<QString, 4> corners;  // edXMin, edYMin, edXMax, edYMax
  TUWindow window{};
  bool windowValid = false;
  double extraWidth = 0, extraHeight = 0;  // what the decoration adds, mm
  bool pickWindowSet = false, pickSizeSet = false;
  int frameIndex = 0;
  bool frameHasSettings = false;
};

// What the idle update makes of it.
struct TMapPrintUpdate {
  enum class BadSize { kNone, kWidth, kHeight };

  bool coordsChecked = false;
  bool mapSheetEnabled = false;
  bool frameEnabled = false;
  TUWindow window{};
  bool windowValid = false;
  // The printed size; shown in lbWidth, lbHeight in size mode and in edWidth, edHeight otherwise
  // (emptied there when there is none).
  bool printed = false;
  double printedWidth = 0, printedHeight = 0;
  QString shownWidth, shownHeight;
  // The ground size of a fixed-size window; a bad size is beeped at and emptied.
  bool ground = false;
  double groundWidth = 0, groundHeight = 0;
  BadSize badSize = BadSize::kNone;
  bool pickWindow = false, pickSize = false, frameSettings = false, print = false;
};

TMapPrintUpdate MapPrintIdleUpdate(const TMapPrintForm& form);

// The print window of the four corner edits: X is the northing, Y the easting.
std::optional<TUWindow> ReadCoordinates(const std::array<QString, 4>& corners);

// A print larger than the printer's page, in mm: the map alone, the whole print from the page's
// corner (offsets, frame, decoration), the page the printer prints on and the sheet it lies on.
struct TPrintMisfit {
  double mapWidth = 0, mapHeight = 0;
  double needWidth = 0, needHeight = 0;
  double pageWidth = 0, pageHeight = 0;
  double sheetWidth = 0, sheetHeight = 0;
  int scale = 0;
};
// The refusal of such a print and what would make it fit: a standard sheet that holds it, a scale
// at which the map fits the page, smaller offsets.
QString MisfitText(const TPrintMisfit& misfit);
// The smallest standard sheet that holds the print with the printer's margins, as the preview chooses.
TSheetChoice SheetHolding(const TPrintMisfit& misfit);
// The scale rounded up to two significant digits.
int ScaleUpTo(double scale);

// The form is laid out in map_print_dlg.ui; its controls are the members of Ui::TMapPrintDlg.
class TMapPrintDlg : public QDialog, public Ui::TMapPrintDlg {
public:
  enum Destination { kPrinter, kFile, kClipboard };
  using PickRequest = std::function<bool(TMapPrintDlg& dialog, TUWindow& window)>;

  explicit TMapPrintDlg(QWidget* owner);
  ~TMapPrintDlg() override;

  // Runs the form and its picks; true when a print was made.
  bool Execute(CSDReportServices* services);

  PickRequest OnPickWindow;
  PickRequest OnPickSize;
  // The map printed, whose views keep what they show while a print runs; none: no view is held.
  CMapDocument* Document = nullptr;

  void SetPrintWindow(const TUWindow& window);
  void ClearPrintWindow();
  // The form's state as the idle update reads it, and the update applied to the form.
  TMapPrintForm FormState();
  void UpdateActions();

  TUWindow PrintWindow{};
  bool WindowValid = false;
  double PrintedWidth = 0, PrintedHeight = 0;
  double ExtraWidth = 0, ExtraHeight = 0;
  double GroundWidth = 0, GroundHeight = 0;
  int ModalState = 0;
  CSimpleFrame SimpleFrame;
  CDoubleFrame DoubleFrame;
  CNomenFrame NomenFrame;
  CSimpleOutside OutsideTemplate;
  // The printer of the printer set-up, kept with its settings.
  QPrinter Printer{QPrinter::HighResolution};

private:
  struct Job;
  enum class Drawn { kWhole, kFailed, kStopped };

  void ConnectForm();
  void AskPick();
  void ModeSwitched(TBetterGroupBox* switched, TBetterGroupBox* other);
  void MapSheetChanged();
  void OutsideSettings(bool edit);
  ISDMapFrame* ChosenFrame();
  // Steps common to printing and preview; none when the form stays open quietly.
  std::unique_ptr<Job> PrepareJob();
  void acOKExecute();
  void acPrintPreviewExecute();
  bool PrintToPrinter(Job& job);
  // The printer's page: its printable size in mm and its density.
  TDrawArea PrinterPage();
  // How the print overruns the printer's page; none when it fits.
  // What the print needs on the page when it overruns it, or `evenFitting` always.
  std::optional<TPrintMisfit> MisfitOn(Job& job, const TDrawArea& page, bool evenFitting = false);
  bool PrintToPicture(Job& job, Destination destination);
  // The print into a picture in a progress window; a failure is shown.
  Drawn DrawPicture(Job& job, const TDrawArea& page, TMetafile& picture);
  QString SheetName() const;
  static TDrawArea ScreenPage(const Job& job);

  CSDReportServices* services_ = nullptr;
  // The sheet of the last preview, which the next print puts on the printer.
  std::optional<TPreviewSheet> previewed_;
  bool updating_ = false;
};
