/// <amd-module name="@kovra/api/internal/channel" />
// The page's Channel class is the plain script that test pages also load on
// their own; it is bundled as it is and given its types here.
// @ts-expect-error the script is plain JavaScript without types
import ChannelScript from '../../page_api/channel.js';

export interface Channel<T = unknown> {
  /** The callback id under which the shell delivers this channel's messages. */
  readonly id: number;
  onmessage: (message: T) => void;
  __KOVRA_TO_IPC_KEY__(): string;
  toJSON(): string;
}

export interface ChannelConstructor {
  new <T = unknown>(onmessage?: (message: T) => void): Channel<T>;
}

export const Channel: ChannelConstructor = ChannelScript;
