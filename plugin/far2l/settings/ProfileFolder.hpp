// The host's profile folder, found from the environment as far2l finds it.
#pragma once

#include <stddef.h>

namespace far2l {

// $FARSETTINGS/.config for an absolute FARSETTINGS, else $XDG_CONFIG_HOME/far2l
// for an absolute XDG_CONFIG_HOME, else <home>/.config/far2l; a relative
// FARSETTINGS names a profile of its own below that, custom/<name>. The home
// is the effective user's in the password database if that folder exists,
// else an absolute $HOME. False when there is none, or it does not fit in
// `size` characters.
bool FindProfileFolder(char* target, size_t size);

}  // namespace far2l
