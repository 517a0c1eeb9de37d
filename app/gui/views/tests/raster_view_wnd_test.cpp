// The raster view as the main window opens it over a real map: the file asked at once, the image
// drawn whole in its pixel coordinates, the cursor's pixel in the status bar, the image actions
// only with an image, the menus merged while the view is active, the files it refuses, the rotation
// and the control points of the transfer onto the map.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>

#include <fstream>

#include "app/gui/views/collect_transf_pts_tool.h"
#include "app/gui/views/raster_rotate_dlg.h"
#include "app/gui/views/raster_view_wnd.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/rt_params_dlg.h"
#include "map_view_fixture.h"
#include "platform/db/query.h"
#include "rasterkit/dibitmap.h"
#include "viewkit/input_locator.h"

namespace raster_view_wnd_test {

using map_view_test::MapViewTest;

constexpr int kImageWidth = 40, kImageHeight = 20;

class RasterViewTest : public MapViewTest {
protected:
  // A picture red in its left half and blue in its right, saved as the file (with a palette when
  // asked).
  std::string SaveImage(const char* name, bool indexed = false) {
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, kImageWidth / 2, kImageHeight, Qt::red);
    const std::string path = (dir_ / name).string();
    (indexed ? image.convertToFormat(QImage::Format_Indexed8) : image).save(QString::fromStdString(path), "BMP");
    return path;
  }
  // A click at the image's point once the view waits for one. The click comes after the step, so
  // that a dialog it opens leaves the script free to answer it.
  void ClickOn(TRasterViewWnd* view, TUPoint p) {
    Then([view, p] {
      if (!view->WstPanel->Locator || QApplication::activeModalWidget()) return false;
      const QPoint d = Device(*view, p);
      QTest::mouseMove(view->WstPanel, d + QPoint(1, 1));
      QTest::mouseMove(view->WstPanel, d);
      QTimer::singleShot(0, view->WstPanel,
                         [panel = view->WstPanel, d] { QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, d); });
      return true;
    });
  }
  static QPoint Device(TRasterViewWnd& view, TUPoint world) {
    TDPoint d{};
    view.WstPanel->Primitives().WorldToDevicePnts(&world, 1, &d);
    return QPoint(d.X, d.Y);
  }
  // The map coordinates typed for the point clicked, or the dialog cancelled.
  void GeoPoint(std::optional<TUPoint> geo) {
    OnDialog<TFixCoordDlg>([geo](TFixCoordDlg& dialog) {
      if (!geo) return dialog.bnCancel->click();
      dialog.edGeoX->setText(QString::number(geo->y, 'f', 3));
      dialog.edGeoY->setText(QString::number(geo->x, 'f', 3));
      dialog.bnOK->click();
    });
  }
  void Play() {
    EXPECT_TRUE(Until([this] { return StepsDone(); }));
    Settle();
  }
  // Opens the raster view from the main window, choosing the file in the dialog it shows at once.
  TRasterViewWnd* OpenView(const std::string& file) {
    // Picked as soon as the dialog is up: the pick needs no focus, and one given after the dialog's
    // activation left this file dialog open on the offscreen platform (not yet understood).
    Then([file] {
      auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return false;
      dialog->selectFile(QString::fromStdString(file));
      QMetaObject::invokeMethod(dialog, "accept");
      return true;
    });
    window_->Action("acNewRasterView")->trigger();
    EXPECT_TRUE(Until([this] { return StepsDone(); }));
    Settle();
    for (CDocViewBase* view : manager_->Views)
      if (auto* raster = dynamic_cast<TRasterViewWnd*>(view)) return raster;
    return nullptr;
  }
  QImage Shown(TRasterViewWnd& view) { return view.WstPanel->BmpCache().Image().copy(view.WstPanel->Get_ClientRect()); }
};

TEST_F(RasterViewTest, AnImageOpensWholeInItsPixelsWithItsActionsAndMenus) {
  TRasterViewWnd* view = OpenView(SaveImage("plan.bmp"));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Image(), nullptr);
  EXPECT_TRUE(view->windowTitle().startsWith("Растрено изображение - "));
  const TUWindow whole = view->ViewWindow();
  EXPECT_LE(whole.XMin, 0.5);
  EXPECT_GE(whole.XMax, kImageWidth - 0.5);
  // The left of the panel's picture is red, the right blue, where the image lies.
  const QImage shown = Shown(*view);
  const QRect r = view->WstPanel->Get_ClientRect();
  TUPoint left{kImageWidth / 4.0, kImageHeight / 2.0}, right{kImageWidth * 3 / 4.0, kImageHeight / 2.0};
  TDPoint dl{}, dr{};
  view->WstPanel->Primitives().WorldToDevicePnts(&left, 1, &dl);
  view->WstPanel->Primitives().WorldToDevicePnts(&right, 1, &dr);
  EXPECT_EQ(QColor(shown.pixel(dl.X - r.left(), dl.Y - r.top())), QColor(Qt::red));
  EXPECT_EQ(QColor(shown.pixel(dr.X - r.left(), dr.Y - r.top())), QColor(Qt::blue));

  // The cursor's pixel of the image in the status bar.
  QTest::mouseMove(view->WstPanel, QPoint(dr.X, dr.Y));
  EXPECT_TRUE(Child<QLabel>("StatusPanel0")->text().startsWith(QStringLiteral("x: 30  y: 10")) ||
              Child<QLabel>("StatusPanel0")->text().startsWith(QStringLiteral("x: 30  y: 9")))
      << Child<QLabel>("StatusPanel0")->text().toStdString();

  for (const char* name :
       {"acWholeImage", "acZoomWindow", "acZoomIn", "acZoomOut", "acPan", "acRotate", "acTransferToMap"})
    EXPECT_TRUE(view->Action(name)->isEnabled()) << name;
  // Its menu "Растер" and its toolbars stand in the main window while it is active.
  QStringList titles;
  for (QAction* a : window_->menuBar()->actions()) titles << a->text();
  EXPECT_TRUE(titles.contains("Растер"));
  auto* toolbar = window_->findChild<QToolBar*>("TBToolbar2");
  ASSERT_NE(toolbar, nullptr);
  EXPECT_TRUE(toolbar->isVisible());

  // A file of another type is refused, and the view keeps no image.
  messages_.clear();
  EXPECT_FALSE(view->LoadImage(QString::fromStdString((dir_ / "plan.png").string())));
  EXPECT_EQ(messages_, std::vector<std::string>{TRasterViewWnd::kUnknownType});
  EXPECT_EQ(view->Image(), nullptr);
  EXPECT_EQ(view->windowTitle(), "Растрено изображение");
  for (const char* name : {"acWholeImage", "acZoomIn", "acRotate", "acTransferToMap"})
    EXPECT_FALSE(view->Action(name)->isEnabled()) << name;
  EXPECT_TRUE(view->Action("acOpenRaster")->isEnabled());
}

// The texts of a toolbar's or a menu's items in their order, "|" for a separator and a submenu's
// title with its items in brackets.
QStringList Items(const QWidget& holder) {
  QStringList items;
  for (const QAction* action : holder.actions()) {
    if (action->isSeparator()) {
      items << "|";
    } else if (const QMenu* sub = action->menu()) {
      items << action->text() + "[" + Items(*sub).join(',') + "]";
    } else {
      items << action->text();
    }
  }
  return items;
}

TEST_F(RasterViewTest, TheToolbarsAndMenusShowTheViewsCommandsInTheirOrder) {
  TRasterViewWnd* view = OpenView(SaveImage("plan.bmp"));
  ASSERT_NE(view, nullptr);
  const struct {
    const QWidget* holder;
    QStringList items;
  } cases[] = {
      {view->TBToolbar1,
       {"Прозорец", "Цяло изображение", "Увеличение", "Намалявяне", "Преместване", "|", "Предишен изглед",
        "Следващ изглед"}},
      {view->TBToolbar2, {"Отвори растерен файл...", "Завъртане", "Афинна трансформация..."}},
      {view->RasterViewMnu,
       {"Визуализация[Прозорец,Цяло изображение,Увеличение,Намалявяне,Преместване,|,"
        "Предишен изглед,Следващ изглед,|,Инструменти[Визуализация]]",
        "Растер[Отвори растерен файл...,|,Афинна трансформация...]"}},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.holder, nullptr);
    SCOPED_TRACE(c.holder->objectName().toStdString());
    EXPECT_EQ(Items(*c.holder), c.items);
  }
  EXPECT_EQ(view->TBToolbar1->windowTitle(), "Видимост");
  EXPECT_EQ(view->TBToolbar2->windowTitle(), "Операции над растер");
  EXPECT_EQ(view->centralWidget(), view->WstPanel);
  EXPECT_FALSE(view->RasterViewMnu->isVisible()) << "the main window shows its menus";
  // "Визуализация" of the tools menu switches its toolbar.
  auto* toolbar = window_->findChild<QToolBar*>("TBToolbar1");
  ASSERT_NE(toolbar, nullptr);
  EXPECT_TRUE(toolbar->isVisible());
  view->Action("acTBVisibility")->trigger();
  EXPECT_FALSE(toolbar->isVisible());
  view->Action("acTBVisibility")->trigger();
  EXPECT_TRUE(toolbar->isVisible());
}

TEST_F(RasterViewTest, TheExtensionIsComparedWithoutCaseAndABrokenFileIsTold) {
  const std::string plan = SaveImage("PLAN.BMP");
  TRasterViewWnd* view = OpenView(plan);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->Image(), nullptr) << "PLAN.BMP opens as a bitmap";
  for (const char* name : {"broken.jpg", "broken.TIF", "broken.bmp"}) {
    const std::filesystem::path broken = dir_ / name;
    std::ofstream(broken) << "no image here";
    messages_.clear();
    EXPECT_FALSE(view->LoadImage(QString::fromStdString(broken.string()))) << name;
    EXPECT_EQ(messages_, std::vector<std::string>{TRasterViewWnd::kOpenFailed}) << name;
    EXPECT_EQ(view->Image(), nullptr) << name;
  }
  // Zooming by a point: the window halves about the point clicked, and steps back through the history.
  ASSERT_TRUE(view->LoadImage(QString::fromStdString(plan)));
  const TUWindow whole = view->ViewWindow();
  Then([view] {
    if (!view->WstPanel->Locator) return false;
    const QPoint centre = view->WstPanel->Get_ClientRect().center();
    QTest::mouseMove(view->WstPanel, centre + QPoint(1, 1));
    QTest::mouseMove(view->WstPanel, centre);
    QTest::mouseClick(view->WstPanel, Qt::LeftButton, Qt::NoModifier, centre);
    return true;
  });
  Then([view] {
    if (!view->WstPanel->Locator) return false;
    view->WstPanel->Locator->Stop();
    return true;
  });
  Run([view] { view->Action("acZoomIn")->trigger(); });
  const TUWindow zoomed = view->ViewWindow();
  EXPECT_NEAR(zoomed.XMax - zoomed.XMin, (whole.XMax - whole.XMin) / 2, 1e-6);
  EXPECT_TRUE(view->Action("acPrevWindow")->isEnabled());
  view->Action("acPrevWindow")->trigger();
  EXPECT_NEAR(view->ViewWindow().XMax - view->ViewWindow().XMin, whole.XMax - whole.XMin, 1e-6);
}

TEST_F(RasterViewTest, TheRotationTurnsTheImageAboutItsCentreAndPicksItsAngle) {
  TRasterViewWnd* view = OpenView(SaveImage("plan.bmp"));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Image(), nullptr);
  const auto size = [view] {
    const TUWindow w = view->Image()->GetDIBwind();
    return std::make_pair(std::lround(w.XMax - w.XMin), std::lround(w.YMax - w.YMin));
  };
  const auto typed = [this](const char* angle) {
    OnDialog<TRasterRotateDlg>([angle](TRasterRotateDlg& dialog) {
      dialog.edAngle->setText(angle);
      dialog.edPntX->setText("20");
      dialog.edPntY->setText("10");
      dialog.Button1->click();
    });
  };
  // No angle: the dialog ends without a rotation.
  typed("0");
  Run([view] { view->Action("acRotate")->trigger(); });
  EXPECT_EQ(size(), std::make_pair(40L, 20L));
  // A quarter turn about the image's centre stands it upright there.
  typed("90");
  Run([view] { view->Action("acRotate")->trigger(); });
  EXPECT_EQ(size(), std::make_pair(20L, 40L));
  const TUWindow upright = view->Image()->GetDIBwind();
  EXPECT_NEAR((upright.XMin + upright.XMax) / 2, 20, 1);
  EXPECT_NEAR((upright.YMin + upright.YMax) / 2, 10, 1);

  // The angle picked by three points is the angle at the middle one; "Изход" leaves the image.
  double picked = 0;
  OnDialog<TRasterRotateDlg>([](TRasterRotateDlg& dialog) { dialog.btnInputAngle->click(); });
  const TUWindow shown = view->ViewWindow();
  const TUPoint corner{(shown.XMin + shown.XMax) / 2, (shown.YMin + shown.YMax) / 2};
  const double step = (shown.XMax - shown.XMin) / 8;
  for (const TUPoint p : {TUPoint{corner.x + step, corner.y}, corner, TUPoint{corner.x, corner.y + step}})
    ClickOn(view, p);
  OnDialog<TRasterRotateDlg>([&picked](TRasterRotateDlg& dialog) {
    picked = dialog.edAngle->text().toDouble();
    dialog.Button2->click();
  });
  Run([view] { view->Action("acRotate")->trigger(); });
  EXPECT_NEAR(picked, 90, 2);
  EXPECT_EQ(size(), std::make_pair(20L, 40L));
}

TEST_F(RasterViewTest, ControlPointsAreMarkedDroppedOnCancelAndHandedToTheTransformation) {
  TRasterViewWnd* view = OpenView(SaveImage("plan.bmp", true));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Image(), nullptr);
  CCollectTransfPtsTool& tool = view->TransferTool();
  const QRect client = view->WstPanel->Get_ClientRect();
  const auto shownAt = [&](TUPoint p) { return QColor(Shown(*view).pixel(Device(*view, p) - client.topLeft())); };
  const TUPoint first{5, 5}, second{35, 15}, third{5, 15};
  ASSERT_EQ(shownAt(first), QColor(Qt::red));

  // A point given its map coordinates is marked; one whose dialog is cancelled is not taken.
  ClickOn(view, first);
  GeoPoint(TUPoint{1005, 505});
  ClickOn(view, second);
  GeoPoint(std::nullopt);
  view->Action("acTransferToMap")->trigger();
  Play();
  EXPECT_EQ(tool.Transform().RasterPoints.Count(), 1);
  EXPECT_EQ(tool.Locator().Hint(), "[Трасформация] Зададени 1 точки");
  EXPECT_NE(shownAt(first), QColor(Qt::red));
  EXPECT_EQ(shownAt(second), QColor(Qt::blue));
  // "Отказ" drops the points and their marks.
  view->Action("acCancelCommand")->trigger();
  Settle();
  EXPECT_EQ(tool.Transform().RasterPoints.Count(), 0);
  EXPECT_EQ(view->WstPanel->Locator, nullptr);
  EXPECT_EQ(shownAt(first), QColor(Qt::red));

  // Three points and "Край": the finish's stop keeps them for the transformation, which writes the
  // image into the current layer's tiles; then they are dropped.
  TLayer* layer = Map().CurrentLayer;
  ASSERT_NE(layer, nullptr);
  const auto tiles = [layer] {
    db::Query count(layer->Get_Database(), "SELECT COUNT(*) FROM RS");
    count.open();
    return count.field(0).asInt();
  };
  ASSERT_EQ(tiles(), 0);
  for (const TUPoint p : {first, second, third}) {
    ClickOn(view, p);
    GeoPoint(TUPoint{p.x + 1000, p.y + 500});
  }
  int offered = -1;
  Then([&] {
    if (!view->WstPanel->Locator || QApplication::activeModalWidget()) return false;
    EXPECT_EQ(tool.Locator().Hint(), "[Трасформация] Зададени 3 точки");
    QMetaObject::invokeMethod(view->Action("acApplyCommand"), "trigger", Qt::QueuedConnection);
    return true;
  });
  view->Action("acTransferToMap")->trigger();
  EXPECT_EQ(tool.Locator().Hint(), CCollectTransfPtsTool::kStartHint);
  OnDialog<TRTParamsDlg>([&](TRTParamsDlg& dialog) {
    offered = dialog.gridPoints->rowCount();
    dialog.rbWhole->setChecked(true);
    dialog.bnOK->click();
  });
  Play();
  EXPECT_GE(offered, 3);
  EXPECT_GT(tiles(), 0);
  EXPECT_EQ(tool.Transform().RasterPoints.Count(), 0);
  EXPECT_EQ(view->WstPanel->Locator, nullptr);
  EXPECT_FALSE(tool.Busy());
}

}  // namespace raster_view_wnd_test
