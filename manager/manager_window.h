// The title manager's main window: the project's pages and topics side by side.
#pragma once

#include <memory>
#include <string>

#include "project_summary.h"

class QWidget;

namespace manager {

// frmManager, captioned "Scrivane - " + the project's file name, with the lists lstPages
// (Title, Context String) and lstTopics (Topic Name, Context String).
std::unique_ptr<QWidget> MakeManagerWindow(const std::string& projectFile,
                                           const ProjectSummary& summary);

}  // namespace manager
