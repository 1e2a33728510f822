/* The audio configuration library's entry points, as the program resolves
 * them by name from SDK/libosConfLib.so. Plain C: the program declares what
 * it expects here, the library (sdk/) implements it; they are built apart
 * and meet only through this header. */
#ifndef TALMI_OS_CONF_LIB_H
#define TALMI_OS_CONF_LIB_H

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file name inside the program folder's SDK/ folder. */
#define OSCONF_LIBRARY_FILE "libosConfLib.so"

/* One endpoint as the library hands it out. The caller keeps it and passes it
 * back by value with every property call; id and reserved are the library's
 * own and go back unchanged. */
typedef struct OsConfEndpoint {
  uint32_t id;       /* the library's handle; 0 = no endpoint */
  uint32_t type;     /* see OsConfEndpointType */
  uint32_t reserved; /* the library's check word */
  uint32_t state;    /* 1 = usable */
} OsConfEndpoint;

/* Flows of GetDeviceCount and GetDeviceById. */
enum { OSCONF_FLOW_OUTPUT = 0, OSCONF_FLOW_INPUT = 1 };

/* Directions of PropertyControl. */
enum { OSCONF_GET = 0, OSCONF_SET = 1 };

/* Every value buffer a caller passes holds at least this many bytes: a get
 * writes NUL-terminated text of at most OSCONF_VALUE_BUFFER_SIZE - 1 bytes. */
#define OSCONF_VALUE_BUFFER_SIZE 1024

/* Results: 0 is success, every other value a failure. */
enum {
  OSCONF_OK = 0,
  OSCONF_E_ARGUMENT = -1,    /* bad endpoint record, name, buffer or value */
  OSCONF_E_NO_DEVICE = -2,   /* the endpoint is not present (unplugged) */
  OSCONF_E_UNSUPPORTED = -3, /* no such property, or no filter for it on this machine */
  OSCONF_E_NOT_READY = -4,   /* not initialised, or the audio server is not reachable */
  OSCONF_E_FAILED = -5       /* the audio server refused the change or did not answer */
};

/* Events of the callback given to RegisterCallbackFunction. */
enum { OSCONF_EVENT_DEVICE_LIST_CHANGED = 1 };
/* Called on the library's own thread; must not call back into the library. */
typedef void (*OsConfCallback)(int event, void* user);

typedef int (*ConfLibInitFn)(void);
typedef int (*ConfLibUnInitFn)(void);
typedef int (*CreateDeviceListFn)(void);
typedef int (*GetDeviceCountFn)(int flow, unsigned* count);
typedef int (*GetDeviceByIdFn)(int flow, int index, OsConfEndpoint* endpoint);
/* value: address of a pointer to the value buffer (text on a get; on a set a
 * 32-bit integer, or a 32-bit float for the volume properties). second:
 * address of a pointer to the second buffer (a 32-bit channel selector, or
 * the surround record of three 32-bit integers), or null. */
typedef int (*PropertyControlFn)(OsConfEndpoint endpoint, const wchar_t* name, void** value,
                                 void** second, int direction);
typedef int (*RegisterCallbackFunctionFn)(OsConfCallback callback, void* user);
typedef int (*ShowAsioPanelFn)(void);
typedef int (*PlayTestSoundFn)(OsConfEndpoint endpoint);
typedef int (*StopTestSoundFn)(void);
typedef int (*CloseTestSoundFn)(void);

#ifdef __cplusplus
}
static_assert(sizeof(OsConfEndpoint) == 16, "the endpoint record is 16 bytes");
#endif

#endif
