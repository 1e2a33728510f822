#pragma once
// Registers the update layer's control classes with the toolkit's factory:
// the update list entry under its class name and its skin name.
namespace talmi {

void RegisterUpdateControls();

}  // namespace talmi
