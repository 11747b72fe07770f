/*
 * Runs the action and reports a RefusedError as information and any other DbError as an error. It
 * returns true only when nothing was thrown.
 */
#include "widgets/UserAction.h"

#include "data/DbError.h"
#include "widgets/Messages.h"

bool UserAction::run(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const RefusedError &e) {
        Messages::information(e.message());
    } catch (const DbError &e) {
        Messages::error(e.message());
    }
    return false;
}
