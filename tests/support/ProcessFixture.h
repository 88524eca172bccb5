#pragma once
// A composite part on which a test plays the host around one kind of
// process: it runs a command as the menu does, reads the running process and
// its panel, reads what the module asked of the host, and ends whatever is
// still running when the test is over.
#include "ProcessObjects.h"
#include "support/CompositeFixture.h"

#include "ProcessDriver.h"
#include "Undo3DHelper.h"

#include <memory>
#include <string>
#include <vector>

template <class Process>
class ProcessFixture : public CompositeFixture {
protected:
  void TearDown() override {
    if (zmapi::host::processHost()) {
      zmapi::host::processHost()->endAll();
      vzx22::ProcessDriver::instance().clearAnswers();
    }
    CompositeFixture::TearDown();
  }

  // As the host's menu runs a command.
  static void run(unsigned id) { RunCommand(id, zmapi::zmRunCommandMenu); }
  static std::shared_ptr<Process> running() {
    return std::dynamic_pointer_cast<Process>(vzx22::ProcessDriver::instance().running());
  }
  static auto state() { return running()->getProcessState(); }
  template <class I>
  static zmapi::SmartPtr<I> control(int id) {
    return running()->getProcessTool().template getControl<I>(id);
  }
  static std::wstring text(int id) { return control<zmapi::IPropertyEdit>(id)->GetText(); }
  static std::vector<std::wstring> rows(int id) {
    std::vector<std::wstring> texts;
    auto list = control<zmapi::IPropertyEditList>(id);
    for (int r = 0; r < list->GetRowCount(); ++r) texts.push_back(list->GetRowText(r));
    return texts;
  }

  // The commands the module asked the host to run, in order.
  std::vector<zmapi::host::JournalEntry> requests() const {
    std::vector<zmapi::host::JournalEntry> found;
    for (const zmapi::host::JournalEntry& e : entries(Kind::Command))
      if (e.text == L"requested") found.push_back(e);
    return found;
  }
  std::vector<int> requestedIds() const {
    std::vector<int> ids;
    for (const zmapi::host::JournalEntry& e : requests()) ids.push_back(e.id);
    return ids;
  }
  // The elements of a layup (the first by default) as the model loads them
  // again, as `Editor`s; they live until the next call.
  template <class Editor>
  std::vector<std::shared_ptr<Editor>> storedElements(unsigned layupIndex = 0u) {
    m_reloaded = load();
    auto layup = m_reloaded.editor->getLayupEditor(layupIndex);
    std::vector<std::shared_ptr<Editor>> elements;
    for (std::size_t i = 0; layup && i < layup->getRebuilderCount(); ++i)
      elements.push_back(layup->getElementEditor<Editor>(i));
    return elements;
  }

  int steps() const { return Undo3DHelper::stepCount(zmapi::IZenmarDocumentPtr(document3D())); }

private:
  Run m_reloaded;
};
