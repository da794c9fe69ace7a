// Corvex: the free-form wizard.
#include "first_page.h"
#include "wizards/common/program_shell.h"

int main(int argc, char** argv) {
  return wizard::RunWizardProgram(argc, argv, {16, &corvex::FirstPage});
}
