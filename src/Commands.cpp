/*
 * Finds a command by its number and runs it on the active document. BaseCommand::run fixes the
 * order: document, undo scope, editor and manager, model reading, process, start. Derived commands
 * supply the manager, the process and the filters, and the defaults of BaseCommand make a run fail
 * early. The undo scope belongs to the run until a process adopts it, and each failure before that
 * discards it. The checks of the layups tell the user why a command cannot start.
 */
#include "Commands.h"

#include "CompositeAppMng.h"
#include "CompositeProcessBase.h"
#include "ImpCommand.h"
#include "ImpCompositeEditor.h"
#include "Objects.h"
#include "ProcessCommands.h"
#include "PlyToTableCompositeExecuteCommand.h"
#include "RectifyCompositeExecuteCommand.h"
#include "Undo3DHelper.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

// ---------------------------------------------------------------- table

std::shared_ptr<Command> Command::getCommand(unsigned iCmdIdx) {
  // Built at the first call and kept until the program ends. The same command object serves every
  // run of its number, so anything a command stores in a field is still there the next time.
  static CommandStorage storage;
  return storage.get(iCmdIdx);
}

bool Command::runCommand(unsigned iCmdIdx, const std::wstring& xmlContext) {
  std::shared_ptr<Command> command = getCommand(iCmdIdx);
  // An unknown number answers false without running anything.
  return command && command->run(xmlContext) == vzx22::Ok;
}

std::shared_ptr<Command> CommandStorage::get(unsigned id) const {
  // find is used because operator[] would add an empty entry for an unknown number and cannot be
  // called on a const map.
  auto it = find(id);
  return it == end() ? nullptr : it->second;
}

CommandStorage::CommandStorage() {
  using namespace vcm3D;
  // emplace keeps the first entry of a number and silently ignores a second one, so a new command
  // needs a free number. Some classes are entered twice, such as 7 and 995, 9 and 993, or 15 and
  // 989; each entry is an object of its own.
  emplace(2, std::make_shared<LayupCreateExecuteCommand>());
  emplace(3, std::make_shared<PlyCreateExecuteCommand>());
  emplace(4, std::make_shared<DialogCompositeExecuteCommand>());
  emplace(5, std::make_shared<RectifyCompositeExecuteCommand>());
  emplace(6, std::make_shared<DrapeCompositeExecuteCommand>());
  emplace(7, std::make_shared<SectionViewCompositeExecuteCommand>());
  emplace(995, std::make_shared<SectionViewCompositeExecuteCommand>());
  emplace(998, std::make_shared<LayupEditExecuteCommand>());
  emplace(999, std::make_shared<PlyEditExecuteCommand>());
  emplace(8, std::make_shared<PlyToXmlCompositeExecuteCommand>());
  emplace(9, std::make_shared<DartCompositeExecuteCommand>());
  emplace(993, std::make_shared<DartCompositeExecuteCommand>());
  emplace(10, std::make_shared<PliesByReferenceCompositeExecuteCommand>());
  emplace(11, std::make_shared<CoreCreateExecuteCommand>());
  emplace(992, std::make_shared<CoreEditExecuteCommand>());
  emplace(12, std::make_shared<PlyGroupCreateExecuteCommand>());
  emplace(991, std::make_shared<PlyGroupEditExecuteCommand>());
  emplace(14, std::make_shared<ExportToH5CompositeExecuteCommand>());
  emplace(13, std::make_shared<PointsToXmlCompositeExecuteCommand>());
  emplace(15, std::make_shared<AnalisysCompositeExecuteCommand>());
  emplace(19, std::make_shared<ViewToDrawingProcessExecuteCommand>());
  emplace(989, std::make_shared<AnalisysCompositeExecuteCommand>());
  emplace(16, std::make_shared<DialogSettingsCompositeCommand>());
  emplace(17, std::make_shared<PlyToTableCompositeExecuteCommand>());
  emplace(18, std::make_shared<SplitVisualProcessExecuteCommand>());
  emplace(21, std::make_shared<DeviationAnalysisExecuteCommand>());
  // 22 and 23 have to equal kCommand of BoundsVisualProcess and BuildCurveByGridProcess, whose
  // restart runs the command again by that number.
  emplace(22, std::make_shared<BoundsCompositeExecuteCommand>());
  emplace(23, std::make_shared<BuildCurveByGridCommand>());
  emplace(24, std::make_shared<HelpCompositeExecuteCommand>());
  emplace(25, std::make_shared<ResetNavigatorCommand>());
  emplace(26, std::make_shared<ZoneCreateExecuteCommand>());
  emplace(27, std::make_shared<PliesByZoneCreateExecuteCommand>());
  emplace(986, std::make_shared<ZoneEditExecuteCommand>());
  emplace(28, std::make_shared<RegionCreateExecuteCommand>());
  emplace(985, std::make_shared<RegionEditExecuteCommand>());
}

// ---------------------------------------------------------------- the road

namespace vcm3D {

vzx22::CommandResult BaseCommand::run(const std::wstring& xmlContext) {
  zmapi::IZenmarDocument3DPtr document(ZenmarAppl::GetActiveZenmarDocument());
  if (!document) {
    ZenmarAppl::errorId(IDS_NO_DOCUMENT_ERROR, ModuleInstance());
    return vzx22::UnknownError;
  }
  // A command that starts a process opens the run's undo scope before it
  // reads the model, which may make the part's composite folder; when no
  // process takes the scope, the command leaves the part as it was.
  Undo3DHelperPtr scope = startsProcess() ? std::make_unique<Undo3DHelper>(document, true) : nullptr;
  // For the failures before the process takes over. Without a scope, as for a command that starts
  // no process, it only returns the error.
  auto dropScope = [&scope] {
    if (scope) scope->discard();
    return vzx22::UnknownError;
  };
  auto mainEditor = std::make_shared<ImpVisualCompositeEditor>();
  // The manager may be null, as BaseCommand returns it; init tests for that before anything uses
  // it.
  CompositeAppMngPtr appMng = getAppManager(document, mainEditor);
  if (!init(appMng, mainEditor, xmlContext)) return dropScope();
  CompositeProcessBasePtr process = getProcess(appMng);
  if (!process) return dropScope();
  // Adopted before the process is initialised, so what init changes in the part already falls
  // within the scope. From here on the local pointer is empty, which is why the two returns below
  // do not call dropScope.
  process->adoptUndoScope(std::move(scope));
  if (!process->init(xmlContext)) return vzx22::UnknownError;
  return process->runProcess() ? vzx22::Ok : vzx22::UnknownError;
}

bool BaseCommand::init(CompositeAppMngPtr appMng, ImpVisualCompositeEditorPtr mainEditor,
                       const std::wstring& xmlContext) {
  if (!appMng || !mainEditor) return false;
  // A command that starts no process (a dialog) makes no folder by reading:
  // the model makes it when something is first written, in that undo step.
  zmapi::IUserFolderPtr folder = startsProcess() ? appMng->getCompositeFolder() : appMng->findCompositeFolder();
  // Set before the folder is read, so an editor that found no folder has the means to make one at
  // its first write.
  mainEditor->setFolderMaker(compositeFolderMaker(appMng));
  ElementFilter elementFilter = getElementFilter(xmlContext);
  LayupFilterType layupFilter = getLayupFilter();
  // A failed reading does not end the command here: the check at the end decides, and it can tell
  // the user the reason.
  if (mainEditor->init(folder, elementFilter, layupFilter)) {
    // The active layup is found before the stored configuration is applied to the editor.
    mainEditor->findActiveLayupEditor(appMng->getDocument(), xmlContext);
    if (!xmlContext.empty()) mainEditor->applyConfig(xmlContext);
  }
  return checkLayupsElements(appMng);
}

bool BaseCommand::runProcess(CompositeAppMngPtr appMng, const std::wstring&) {
  // A shorter way than run(): the process gets no undo scope and its init is not called.
  CompositeProcessBasePtr process = getProcess(appMng);
  return process && process->runProcess();
}

CompositeProcessBasePtr BaseCommand::getProcess(CompositeAppMngPtr) {
  // run() takes null as a failure and discards the scope, so a command with a process has to
  // override this.
  return nullptr;
}

CompositeAppMngPtr BaseCommand::getAppManager(zmapi::SmartPtr<zmapi::IZenmarDocument3D>,
                                              ImpVisualCompositeEditorPtr) {
  // Null makes init refuse the run; ExecuteCommand supplies the real manager.
  return nullptr;
}

bool BaseCommand::checkLayupsElements(CompositeAppMngPtr appMng) {
  if (!appMng) return false;
  return hasFilteredLayups(appMng->getMainEditor());
}

bool ViewToDrawingProcessExecuteCommand::checkLayupsElements(CompositeAppMngPtr appMng) {
  ImpVisualCompositeEditorPtr main = appMng ? appMng->getMainEditor() : nullptr;
  bool elements = false;
  // Without a main editor the loop runs over an empty list and elements stays false. The test
  // below then stops before it reaches appMng, which may be null.
  for (unsigned layup : main ? main->getLayupIndexes() : std::vector<unsigned>())
    elements = elements || main->getElementCount(layup) != 0;
  // Two things are needed: a layup with at least one element and at least one object in the views
  // folder. Lacking either gives the same message.
  if (elements && !ZenmarAppl::getCompObjsFromFolder(appMng->findViewsFolder()).empty()) return true;
  ZenmarAppl::showBalloon(LoadString(IDS_NO_VIEW_ERROR), zmapi::zmMessageInformation, zmapi::zmButtonSetOk, false);
  return false;
}

bool refuseUnreadable(const CompositeAppMngPtr& appMng, bool layupCommand, bool isEdit) {
  ImpVisualCompositeEditorPtr mainEditor = appMng ? appMng->getMainEditor() : nullptr;
  // Mind the sense of the answer: true means the command is refused and the user has been told,
  // false means the caller may go on. No editor counts as no refusal.
  std::optional<std::wstring> refusal = mainEditor ? mainEditor->refuseUnreadable(layupCommand, isEdit) : std::nullopt;
  if (!refusal) return false;
  ZenmarAppl::showBalloon(*refusal, zmapi::zmMessageError, zmapi::zmButtonSetOk, false);
  return true;
}

bool BaseCommand::hasFilteredLayups(const ImpVisualCompositeEditorPtr& mainEditor) {
  // A missing editor fails without a message; the balloon is for an editor that holds no layups
  // after filtering.
  if (!mainEditor) return false;
  if (!mainEditor->getLayupIndexes().empty()) return true;
  ZenmarAppl::showBalloon(LoadString(IDS_NO_LAYUP_PLY_ERROR), zmapi::zmMessageInformation, zmapi::zmButtonSetOk,
                          false);
  return false;
}

CompositeAppMngPtr ExecuteCommand::getAppManager(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document,
                                                 ImpVisualCompositeEditorPtr mainEditor) {
  return std::make_shared<CompositeAppMng>(document, mainEditor);
}

LayupFilterType ExecuteCommand::getLayupFilter() {
  // An empty layup filter and, in the next method, no element filter are the defaults; commands
  // that narrow the choice override them.
  return {};
}

ElementFilter ExecuteCommand::getElementFilter(const std::wstring&) {
  return std::nullopt;
}

// ---------------------------------------------------------------- layup filters

namespace {
using ocm3D::SingleModelType;
}  // namespace

bool filterGetForPlyLayups(const ImpVisualCompEditorPtr& layup) {
  // Like the other filters here, answers false for a null layup. The For filters ask isIncludeOnly
  // and the With filters ask hasOnly, so the two kinds are not interchangeable.
  return layup && layup->isIncludeOnly(SingleModelType::Ply);
}

bool filterGetWithPlyLayups(const ImpVisualCompEditorPtr& layup) {
  return layup && layup->hasOnly(SingleModelType::Ply);
}

bool filterGetForCoreLayups(const ImpVisualCompEditorPtr& layup) {
  return layup && layup->isIncludeOnly(SingleModelType::Core);
}

bool filterGetWithCoreLayups(const ImpVisualCompEditorPtr& layup) {
  return layup && layup->hasOnly(SingleModelType::Core);
}

bool filterGetForZoneLayups(const ImpVisualCompEditorPtr& layup) {
  return layup && layup->isIncludeOnly(SingleModelType::Zone);
}

bool filterGetWithZoneLayups(const ImpVisualCompEditorPtr& layup) {
  return layup && layup->hasOnly(SingleModelType::Zone);
}

bool filterGetNotZoneLayups(const ImpVisualCompEditorPtr& layup) {
  // The count test turns away a layup without elements even where isIncludeOnly alone would accept
  // it; filterGetForPlyLayups and filterGetForCoreLayups have no such test.
  return layup && layup->getRebuilderCount() != 0 &&
         (layup->isIncludeOnly(SingleModelType::Ply) || layup->isIncludeOnly(SingleModelType::Core));
}

bool filterGetNotEmptyLayups(const ImpVisualCompEditorPtr& layup) {
  // Looks at the number of elements only, so zones count here too, unlike in the filter above.
  return layup && layup->getRebuilderCount() != 0;
}

}  // namespace vcm3D
