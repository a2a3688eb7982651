#include "field/scalar/default_value.h"
