#include "game/ui/windows/window_commands.h"
