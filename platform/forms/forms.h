// platform/forms: VB-style form text (the .frm files of the wizards, the players and the player
// template) and the .VBP project subset: parse, edit, write back byte for byte.
// The core library `forms` uses only the standard library; building Qt widgets from a parsed
// form is the separate library `forms_widgets` (form_widgets.h).
// Formats: docs/form-text.md, docs/vbp-subset.md.
#pragma once

#include "form_file.h"
#include "form_text.h"
#include "form_values.h"
#include "property_defaults.h"
#include "result.h"
#include "text_lines.h"
#include "vbp_project.h"
