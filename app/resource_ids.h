// Numbers shared by the resource script and the program.
#pragma once

#define TX58_ICON 1
