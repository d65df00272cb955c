#pragma once

// What the commands that load a plan share: the reference data read as the
// window's start reads it, the plan loaded with the file formats, the step
// chosen by name, and the view of the plan.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channellist/channel_view.h"
#include "cli/command_table.h"
#include "core/plan.h"
#include "core/plan_check.h"
#include "core/reference_data.h"
#include "core/transponder_catalogue.h"

namespace mxv::cli {

// A message as the window's box shows it, on one line end per line: a CR
// before a line end goes.
std::string WithLf(std::string text);

// What --step does to the used channels its map has no output for.
enum class StepDrop {
  kName,          // removes them, naming them on standard error (view)
  kRefuse,        // refuses, unless --drop-unmapped lets it remove and name them (convert, export)
  kKeep,          // keeps them, for the plan check to report (plan)
  kRefuseAlways,  // refuses: the plan loaded stays as it is (autoplan's base)
};

class PlanSession : private TransponderDescriber {
 public:
  PlanSession(const Options& o, const Io& io);

  // Reads the steps, their values, the default step's map and the satellite
  // listing, then loads the file given (none for "") and selects --step when
  // it is not the file's: the exit code when one of them stops the command.
  std::optional<int> Start(const std::string& file, StepDrop drop);

  // Writes the plan as OUT, a project or a device file by its name, as convert
  // does: the exit code.
  int WritePlan(const std::string& out);

  mxv::Plan& Plan() { return plan_; }
  // The satellite listing and the catalogue of its lists, once Start has read them.
  const std::vector<std::string>& SatelliteNames() const { return satelliteNames_; }
  TransponderCatalogue& Catalogue() { return *catalogue_; }
  int Language() const { return language_; }
  const std::string& StepName() const { return stepNames_[plan_.Step]; }
  const RasterRow& StepValues() const { return raster_[plan_.Step]; }
  // The plan as the check reads it.
  PlanSubject Subject();

  // The view's text as the window shows it: with its header, except after a
  // project was loaded and no step chosen since, as in the window.
  std::string ViewText();
  // The same as the view file's Windows-1252 bytes.
  std::string ViewFileBytes();

 private:
  std::optional<int> ReadReference();
  bool Load(const std::string& path);
  bool LoadProject(const std::string& path);
  bool LoadDevice(const std::string& path);
  // The step at index with its map; false (its message shown) when the map
  // cannot be read.
  bool SelectStep(int index);
  // --step, the step at index.
  std::optional<int> ChangeStep(int index, StepDrop drop);
  std::string DescribeTransponder(const std::string& freq,
                                  const std::string& satelliteName) override;

  const Options& options_;
  const Io& io_;
  std::string folder_;
  int language_ = 0;
  std::vector<std::string> stepNames_;
  RasterTable raster_;
  std::vector<std::string> satelliteNames_;
  std::unique_ptr<TransponderCatalogue> catalogue_;
  mxv::Plan plan_;
  bool headerless_ = false;
};

}  // namespace mxv::cli
