#include "app/application.h"

int main(int argc, char **argv)
{
    return cipherdesk::run_gui(argc, argv);
}
