#pragma once
// The host's material catalogue: a library asks the user to choose a
// material, starting at a catalogue location and asking for the properties
// it needs, and gets the chosen materials' descriptions as XML texts.
//
// This host has no catalogue window: the user's choice is queued beforehand
// (by a test or a script), and a choice with nothing queued is a cancel.
// Every request lands in the journal as "catalogue".
#include "ZenmarApplExport.h"

#include <deque>
#include <string>
#include <vector>

class ZENMARAPPL_EXPORT TolmeraIntegrator {
public:
  // The descriptions the user chose, the first one first; empty when the
  // user cancelled.
  std::vector<std::wstring> ChooseMaterial(const std::wstring& location, const std::vector<std::wstring>& propCodes);

  // The description of the material at a catalogue location (the
  // description's "location" element), with the properties asked for; empty
  // when the catalogue holds no material there.
  std::wstring GetMaterialXML(const std::wstring& location, const std::vector<std::wstring>& propCodes);

  // The host side: a material the catalogue holds; the materials the user
  // chose are held too.
  void addMaterial(std::wstring description);
  // The host side: the user's next choice, and the choices not yet taken.
  void queueChoice(std::vector<std::wstring> descriptions);
  void clearChoices() { m_choices.clear(); }

private:
  std::deque<std::vector<std::wstring>> m_choices;
  std::vector<std::wstring> m_materials;
};

// The catalogue of the running host.
ZENMARAPPL_EXPORT TolmeraIntegrator* getTolmeraIntegrator();
