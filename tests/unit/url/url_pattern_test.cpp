#include <gtest/gtest.h>

#include "support/url/url_pattern.h"
