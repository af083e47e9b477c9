// Anchor of the platform library until its services arrive.
namespace platform { int LayerVersion() { return 1; } }
