// The automatic assignment over a window.
#include "app/core/semantic/regulation/regulation_assignment_run.h"

#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/regulation_overlay.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formkit/progress_mngr_base.h"

namespace {

constexpr const char* kCaption = "Автоматично отреждане";
constexpr int kIdleMaximum = 100;
constexpr int kAllProperties = 0;

// The progress as it stands between runs, whichever way the run ends.
class ProgressScope {
public:
  ProgressScope(TProgressMngrBase* progress, int steps) : progress_(progress) {
    if (!progress_) return;
    progress_->SetInterval(0, steps);
    progress_->SetCaption(kCaption);
  }
  ~ProgressScope() {
    if (!progress_) return;
    progress_->SetCaption("");
    progress_->SetProgress(0);
    progress_->SetInterval(0, kIdleMaximum);
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // Shows the steps done; true when the user asked to stop.
  bool Done(int steps) {
    if (!progress_) return false;
    progress_->SetProgress(steps);
    return progress_->IsStopped();
  }

private:
  TProgressMngrBase* progress_;
};

std::string failureOf(CSDRegulacia& regulation, int info, const std::exception& error) {
  std::int32_t id = 0;
  TSDRegConturiData contur;
  const std::string number = regulation.Conturi().GetConturByGrId(info, id, contur) ? FormatRegKvPar(contur) : "?";
  return semantic::format("Регулационен контур %s (полигон %d): ", number.c_str(), info) + error.what();
}

}  // namespace

TRegAssignRun AssignInWindow(CSDRegulacia& regulation, const TUWindow& window, double threshold, bool replace,
                             TProgressMngrBase* progress) {
  TRegAssignRun run;
  auto overlay = semantic::RegulationOverlay::Of(regulation.MapLink());
  if (!overlay) return run;
  // Every polygon is found before the first is derived: the derivation writes no polygon, but the
  // walk must not depend on that.
  const std::vector<int> polygons = overlay->ContoursInWindow(window);
  run.polygons = static_cast<int>(polygons.size());
  ProgressScope scope(progress, run.polygons);
  regulation.Otrejdania().Open();
  semantic::atomically(*regulation.Database, [&] {
    for (std::size_t i = 0; i < polygons.size() && !run.stopped; ++i) {
      try {
        const TRegAssignCounts counts =
            regulation.Otrejdania().AssignByIntersection(*overlay, polygons[i], kAllProperties, replace, threshold);
        run.contours += counts.derived;
        run.assignments += counts.assignments;
        run.places += counts.places;
      } catch (const std::exception& error) {
        run.failures.push_back(failureOf(regulation, polygons[i], error));
      }
      run.stopped = scope.Done(static_cast<int>(i) + 1);
    }
  });
  return run;
}
