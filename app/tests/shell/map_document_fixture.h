// A program folder of its own (the user-object templates and bundles of the build copied into a
// scratch folder), its configuration with the maps root inside the scratch folder, a document
// manager with recording views and frame, and message boxes answered from a script and recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/app_doc_manager.h"
#include "app/application/app_map_document.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_tx.h"
#include "scratch_folder.h"
#include "shapecore/chain_generate.h"
#include "shapecore/labels.h"
#include "utils/message_box.h"
#include "utils/tests/scripted_answer.h"

namespace shell_test {

// A chain of two points posted as it is, without the engine.
inline void PlaceLine(TLayer& layer, TUPoint from, TUPoint to) {
  TPrimitiveCH* ch = layer.Get_CH();
  ch->InsertRecord();
  ch->Set_PointsCount(2);
  ch->Set_Points(0, from);
  ch->Set_Points(1, to);
  ch->Set_Window({std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)});
  ch->PostRecord(true, true);
}

// Lines enough in the layer that a view's paint lets the events through on its way.
inline void PlaceLinesToDraw(TLayer& layer) {
  layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
  for (int i = 0; i < 200; ++i) PlaceLine(layer, {i * 5.0, 0}, {i * 5.0, 500});
  layer.ApplyRedaction();
}

// An unformed marker of the class and polygon type at the point, inside the layer's redaction: its
// Info.
inline int PlaceMarker(TLayer& layer, TUPoint at, int userIndex, int pgType) {
  TPrimitivePG* pg = layer.Get_PG();
  pg->InsertRecord();
  pg->Set_Pos(at);
  pg->Set_PGType(pgType);
  pg->Set_UserIndex(userIndex);
  pg->Set_Window({at.x, at.y, at.x, at.y});
  const int info = pg->Get_Info();
  pg->PostRecord(true, true);
  return info;
}

// A polygon of the class and polygon type on a closed ring (its last point the first) of new
// chains (of that type, so that they bound it), with its marker at the centre given, not yet
// formed, inside the layer's redaction: its Info, 0 when the chains failed.
inline int PlaceRingPolygon(TLayer& layer, const std::vector<PlanePnt_st>& ring, TUPoint centre, int userIndex,
                            int pgType) {
  if (CH_Generate(layer.Get_CH(), 1, static_cast<std::uint8_t>(pgType), ring.data(), nullptr,
                  static_cast<int>(ring.size()), true, true, 0.001, nullptr, nullptr) != 0)
    return 0;
  return PlaceMarker(layer, centre, userIndex, pgType);
}

// The same on a rectangle, the marker in its middle.
inline int PlacePolygon(TLayer& layer, TUPoint corner, double width, double height, int userIndex, int pgType) {
  const double x = corner.x, y = corner.y;
  const std::vector<PlanePnt_st> ring{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
  return PlaceRingPolygon(layer, ring, {x + width / 2, y + height / 2}, userIndex, pgType);
}

// A geodetic point of the class at the height, inside the layer's redaction: its Info.
inline int PlacePoint(TLayer& layer, TUPoint at, int userIndex, double height) {
  auto& point = static_cast<TPrimitiveGS&>(*layer.Get_Prim(prim_kind::GeoPoint));
  point.InsertRecord();
  point.Set_Pos(at);
  point.Set_Height(height);
  point.Set_UserIndex(userIndex);
  point.Set_Window({at.x - 1, at.y - 1, at.x + 1, at.y + 1});
  const int info = point.Get_Info();
  point.PostRecord(true, true);
  return info;
}

// The texts of the labels that the primitive lists, in its order.
inline std::vector<std::string> Labels(TLayer& layer, int kind, int info) {
  TLocalArray<unsigned int, 0> list;
  EXPECT_EQ(0, GetLBs(layer.Get_Prim(kind), info, &list));
  auto& tx = *static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Label));
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] != 0 && tx.FindRecord(static_cast<int>(list[i]))) texts.push_back(tx.Get_Text());
  return texts;
}

// Generates the labels of a primitive from its class, as the engine does for a new one.
inline void GenerateLabels(TLayer& layer, int kind, int info) {
  TPrimitive* owner = layer.Get_Prim(kind);
  ASSERT_TRUE(owner->FindRecord(info));
  ASSERT_EQ(0, GenerateLBs(owner));
}

// The message of what the step threw, "(nothing thrown)" when it threw nothing.
inline std::string ThrownText(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// A view that records the hooks it hears, in one shared journal.
class RecordingView : public CDocViewBase {
public:
  RecordingView(CDocManager& manager, int kind, std::string name, std::vector<std::string>& journal)
      : CDocViewBase(manager.Document.get(), kind), manager_(manager), name_(std::move(name)), journal_(journal) {}
  void CurrentLayerChanged() override { journal_.push_back(name_ + " layer"); }
  void UpdateView() override { journal_.push_back(name_ + " update"); }
  void RedactionChanged(int state) override { journal_.push_back(name_ + " redaction " + std::to_string(state)); }
  void DataChanged(int code) override { journal_.push_back(name_ + " data " + std::to_string(code)); }
  void AppActivate(bool on) override { journal_.push_back(name_ + (on ? " active" : " inactive")); }
  void LongRunChanged(bool running) override { journal_.push_back(name_ + (running ? " run" : " run end")); }
  bool Close() override {
    journal_.push_back(name_ + " close");
    if (refuseClose) return false;
    manager_.RemoveView(this);
    return true;
  }
  bool IsActive() const override { return active; }
  void Activate() override {
    active = true;
    journal_.push_back(name_ + " activated");
  }

  bool refuseClose = false;
  bool active = false;

private:
  CDocManager& manager_;
  std::string name_;
  std::vector<std::string>& journal_;
};

// The main window's part in leaving a document: the question about an open redaction.
class RecordingFrame : public CDocFrameBase {
public:
  explicit RecordingFrame(std::vector<std::string>& journal) : journal_(journal) {}
  bool SetDocument(CMapDocument* document, bool force) override {
    journal_.push_back(document ? "frame document" : "frame none");
    if (!force && Document && !Document->EndRedactionBeforeClose()) return false;
    return CDocFrameBase::SetDocument(document, force);
  }
  void EnableControls(bool enable) override { journal_.push_back(enable ? "frame enable" : "frame disable"); }
  void RemoveViewMenuItem(CDocViewBase*, int index) override {
    journal_.push_back("frame remove " + std::to_string(index));
  }
  void SelectActiveFilter(bool) override { journal_.push_back("frame filter"); }

private:
  std::vector<std::string>& journal_;
};

class MapDocumentTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "trvshell_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    ScratchFolderTest::SetUp();
    program_ = dir_ / "program";
    const std::filesystem::path build = ExecutableFolder();
    ASSERT_GT(CopyFolder(build / "UO", program_ / "UO", "*"), 0) << "the templates are built beside the tests";
    for (const char* file : {"DisplayBundles.ini", "PrintBundles.ini"})
      std::filesystem::copy_file(build / file, program_ / file);
    config_ = std::make_unique<CConfig>(program_);
    config_->SetDefaults();
    config_->MapsRootPath = (dir_ / "maps").string() + "/";
    manager_ = std::make_unique<_CAppDocManager>(*config_);
    frame_ = std::make_unique<RecordingFrame>(journal_);
    manager_->SetFrame(frame_.get());
    previous_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
      messages_.push_back(text);
      boxes_.push_back({text, caption, flags});
      if (onMessage_) onMessage_(text);
      return ScriptedAnswer(answers_, text, caption, flags);
    });
  }
  void TearDown() override {
    // An answer still waiting was given for a box that never came: it must not answer a later
    // test's box.
    dropPendingAnswers();
    manager_->Document.reset();
    manager_.reset();
    config_.reset();
    MessageBoxes::SetPresenter(previous_);
    ScratchFolderTest::TearDown();
  }

  // A new map made through the manager, with the attributes a user gives.
  CMapDocument& NewMap(const std::string& name = "Тестова карта", int eknm = 68134) {
    CMapDocument* document = manager_->NewDocument();
    document->Name = name;
    document->EKNM = eknm;
    document->Create(nullptr);
    manager_->SetFrameDocument(document, true);
    return *document;
  }
  CMapDocument& OpenMap(const std::string& folder) {
    CMapDocument* document = manager_->NewDocument();
    document->Open(folder);
    manager_->SetFrameDocument(document, true);
    return *document;
  }
  bool Said(const std::string& part) const {
    for (const std::string& m : messages_)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::filesystem::path> MapFolders() const {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "maps", ec)) folders.push_back(entry.path());
    return folders;
  }

  std::filesystem::path program_;
  std::unique_ptr<CConfig> config_;
  std::unique_ptr<_CAppDocManager> manager_;
  std::vector<std::string> journal_;
  std::unique_ptr<RecordingFrame> frame_;
  // The answers to the questions, in the order they are asked (utils/tests/scripted_answer.h).
  std::deque<int> answers_;
  std::vector<std::string> messages_;
  // Every box with its caption and flags (buttons and icon).
  struct ShownBox {
    std::string text, caption;
    int flags;
  };
  std::vector<ShownBox> boxes_;
  std::function<void(const std::string&)> onMessage_;
  MessageBoxes::Presenter previous_;
};

}  // namespace shell_test
