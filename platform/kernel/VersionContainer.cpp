/*
 * Builds the one container on first call and returns it by reference.
 */
#include "VersionContainer.h"

const VersionContainer& VersionContainer::defaultVersionContainer() {
  static const VersionContainer container;
  return container;
}
