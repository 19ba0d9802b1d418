#pragma once
// The small routines every window of the main program uses, in one include.
// The message dialog, the fixed folders and the folder chooser live in
// platform/.

#include "books/AmountExpression.h"
#include "books/ColourHelpers.h"
#include "books/GridText.h"
#include "books/PasswordEncoding.h"
#include "books/TextHelpers.h"
#include "books/WindowFit.h"
#include "core/text/KanaWidth.h"
