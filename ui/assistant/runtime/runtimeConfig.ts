// Where the runtime reaches out to, apart from the runtime itself, so that the panel can read
// it at rest without loading the request engine.
import { buildSettings } from '../../config/buildSettings';
import { defaultConnectorConfig, type ConnectorConfig } from './connectors';
import type { LinkOrigins } from './links';

export interface RuntimeConfig extends LinkOrigins {
  readonly openMeteoGeocodingOrigin: string;
  readonly openMeteoForecastOrigin: string;
  readonly connectors: Partial<ConnectorConfig>;
}

export const defaultRuntimeConfig: RuntimeConfig = Object.freeze({
  webEditionOrigin: buildSettings.webEditionOrigin,
  mathsLabOrigin: buildSettings.mathsLabOrigin,
  issueTrackerNewIssueUrl: buildSettings.issueTrackerNewIssueUrl,
  openMeteoGeocodingOrigin: buildSettings.openMeteoGeocodingOrigin,
  openMeteoForecastOrigin: buildSettings.openMeteoForecastOrigin,
  connectors: defaultConnectorConfig,
});
