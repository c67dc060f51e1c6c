// A source in a folder the table does not name.
#include "low/a.h"
