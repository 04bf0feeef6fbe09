#include "toolkit/settings.h"

ToolkitSettings toolkit;
