// Piece of the init bundle, when asked for: freezes Object.prototype.
Object.freeze(Object.prototype);
