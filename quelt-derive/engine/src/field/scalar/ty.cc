#include "field/scalar/ty.h"
