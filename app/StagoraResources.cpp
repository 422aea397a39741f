#include "app/StagoraResources.h"

#include <QtGlobal>

void StagoraInitResources()
{
    Q_INIT_RESOURCE(Stagora);
}
